hp = 7;
