// Step 1: the mouse away from the box.
// expect: step: 10,10 button 0 last 0, left 000, any 0, none 1, wheel 00
// Step 2: over the box.
// expect: box: no button
// expect: box: mouse enter
// expect: step: 110,120 button 0 last 0, left 000, any 0, none 1, wheel 00
// Step 3: left goes down over the box.
// expect: box: left button
// expect: box: left pressed
// expect: global press
// expect: global left pressed
// expect: step: 110,120 button 1 last 1, left 110, any 1, none 0, wheel 00
// Step 4: left goes up.
// expect: box: no button
// expect: box: left released
// expect: global release
// expect: step: 110,120 button 0 last 1, left 001, any 0, none 1, wheel 00
// Step 5: away again, and the wheel turns up.
// expect: box: mouse leave
// expect: wheel up
// expect: step: 300,300 button 0 last 1, left 000, any 0, none 1, wheel 10
// Step 6: right pressed and released away from the box.
// expect: global press
// expect: global right pressed
// expect: global release
// expect: step: 300,300 button 0 last 2, left 000, any 0, none 1, wheel 00
