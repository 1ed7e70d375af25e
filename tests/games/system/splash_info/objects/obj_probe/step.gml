step += 1;
if (step == 4) {
  splash_set_cursor(false);  // hidden while the splash shows, given back after
  splash_show_image("logo.png", 0);
}
if (step == 5) show_debug_message("cursor " + string(window_get_cursor()));  // expect: cursor 0
