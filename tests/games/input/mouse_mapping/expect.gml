// Window (200, 100) at 200% is (100, 50) in the plain room.
// expect: room 0 mouse 100, 50
// The view's 160 x 120 port at 200% fills a 320 x 240 window; window
// (80, 60) is port (40, 30), which shows room (100 + 80, 100 + 60).
// expect: room 1 mouse 180, 160
