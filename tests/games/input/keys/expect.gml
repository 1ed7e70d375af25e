// Step 1: A goes down and types "a".
// expect: keyboard A
// expect: keyboard <any key>
// expect: key press A
// expect: key press <any key>
// expect: key release <no key>
// expect: step: key 65, last 65, char 97, string 'a', A 110, none 0, any 1
// Step 2: auto-repeat holds A without a new press.
// expect: keyboard A
// expect: keyboard <any key>
// expect: key release <no key>
// expect: step: key 65, last 65, char 97, string 'a', A 100, none 0, any 1
// Step 3: A goes up.
// expect: key release A
// expect: step: key 0, last 65, char 97, string 'a', A 001, none 1, any 0
// Step 4: Left down and up between two steps; "bc" typed, then backspace.
// expect: keyboard <any key>
// expect: key press <any key>
// expect: key release Left
// expect: step: key 0, last 37, char 8, string 'ab', A 000, none 1, any 0
// Step 5: the close button is Escape, which ends the game at once.
// expect: game end: keyboard_key 27, Escape held 1
