step += 1;
if (step == 2) show_message("Hello#World");  // expect error: Hello
if (step == 3) {
  highscore_set_colors(c_white, c_red, c_black);
  highscore_show(10);  // expect error: Top Ten Players
}
if (step == 4) get_color(c_red);  // expect error: Colour: 255
if (step == 5) get_open_filename("Text files|*.txt|All files|*.*", "a.txt");  // expect error: File: a.txt
