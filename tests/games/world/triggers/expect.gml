// Triggers are numbered by name: tr_broken 0, tr_three 1.
// expect: three reached, event_number 1 = 1
