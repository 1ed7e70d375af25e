// expect: You found the exit.
