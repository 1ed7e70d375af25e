// The caption of each C pressed in input.txt.
// expect: Actions Score: 3 Lives: 3
// expect: Actions Score: 5 Lives: 2
// expect: Actions Score: 5 Lives: 1
// expect: Actions: well done Score: 6 Lives: 1
