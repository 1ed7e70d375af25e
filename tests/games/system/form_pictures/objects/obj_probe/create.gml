step = 0;
