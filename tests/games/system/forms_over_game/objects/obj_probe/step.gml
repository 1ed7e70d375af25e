step += 1;
if (keyboard_check_pressed(ord("A"))) show_debug_message("A at " + string(step));  // expect: A at 3
if (keyboard_check_pressed(ord("B"))) show_debug_message("B at " + string(step));  // the splash's: never printed
if (keyboard_check_pressed(vk_escape)) show_debug_message("Escape at " + string(step));  // the window's: never printed
if (step == 6) {
  splash_set_interrupt(false);
  splash_set_main(false);
  splash_set_border(false);
  splash_set_adapt(false);
  splash_set_size(80, 40);
  splash_set_position(200, 150);
  splash_set_top(true);
  splash_show_image("logo.png", 0);  // expect error: Image: logo.png
}
if (step == 10) {
  show_debug_message("still running");  // expect: still running
  // 100 ms: three steps at 30 steps a second, in game time even headless.
  splash_show_text("notes.txt", 100);  // expect error: plain notes
}
