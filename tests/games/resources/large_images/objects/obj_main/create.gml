n = 0;
copy = -1;
faded = -1;
