step += 1;
if (step == 4) splash_show_image("logo.png", 0);
