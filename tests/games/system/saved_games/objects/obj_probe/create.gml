step = 0;
v = 1;
score = 10;
global.g = "before";
