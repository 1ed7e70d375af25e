step += 1;
if (step == 2) {
  // Fonts by name from the desktop's fonts (a name without a font keeps the form's own).
  message_text_font("DejaVu Sans", 14, c_yellow, 1);
  message_button_font("No Such Font At All", 10, c_white, 0);
  show_message("Hello#World");  // expect error: Hello
}
if (step == 3) {
  highscore_set_colors(c_white, c_red, c_black);
  highscore_set_font("DejaVu Serif", 12, 2);
  highscore_show(10);  // expect error: Top Ten Players
}
if (step == 4) get_color(c_red);  // expect error: Colour: 255
if (step == 5) get_open_filename("Text files|*.txt|All files|*.*", "a.txt");  // expect error: File: a.txt
