// expect: joystick 1 left
// expect: joystick 1 up
// expect: joystick 1 button 1
// expect: joystick 1 button 8
// expect: exists 10, direction 103 101, x -1, button 8 1, Scripted joystick 2 8
// expect: joystick 1 left
// expect: joystick 1 up
// expect: joystick 1 button 1
// expect: joystick 1 button 8
// expect: joystick 2 right
// expect: joystick 2 down
// expect: joystick 2 button 2
// expect: exists 11, direction 103 99, x -1, button 8 1, Scripted joystick 2 8
// expect: joystick 2 right
// expect: joystick 2 down
// expect: joystick 2 button 2
// expect: exists 11, direction 101 99, x 0, button 8 0, Scripted joystick 2 8
