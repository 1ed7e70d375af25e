// expect: keyboard: no key
// expect: key press: no key
// expect: key release: no key
// expect: keyboard: no key
// expect: key press: no key
// expect: key release: no key
