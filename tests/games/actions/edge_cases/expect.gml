// Objects by name: obj_other 0, obj_probe 1, obj_target 2.
// expect: stop: speed 0 direction 0
// expect: nine ones: speed 4 or 0: 1
// expect: wrong string keeps speed 3
// expect: no more lives
// expect: lives -1
// expect: 3 and "3": else
// expect: "abc" < "abd": then
// expect: aligned 32.0005: then
// expect: aligned 32.002: else
// expect: alarm 10
// expect: alarm 15
// expect: not if_dice(1): else
// expect: target user 0
// expect: target user 0
// expect: other created with speed 2 direction 90
// expect: created at 13,10
// expect: target destroyed at 40
// expect: targets left 1
// expect: probe is obj_other: 1
// The action particle system is the first one made: 0.
// expect: particles 5
