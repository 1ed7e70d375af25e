step = 0;
show_info();
// expect error: Brick Game
// expect error: Use the arrow keys to move.
// expect error: Press F1 again – any time.
load_info("STORY.rtf");
show_info();
// expect error: Chapter Ⅰ
load_info("missing.rtf");  // expect error: Game information file not found.
load_info("information.rtf");  // back to the first, for F1 and its screenshot
splash_set_caption("Intro");
splash_set_fullscreen(false);
splash_set_border(true);
splash_set_size(200, 100);
splash_set_position(-1, -1);
splash_set_adapt(true);
splash_set_top(true);
splash_set_color(c_black);
splash_set_main(true);
splash_set_scale(0);
splash_set_cursor(true);
splash_set_interrupt(true);
splash_set_stop_key(true);
splash_set_close_button(true);
splash_set_stop_mouse(true);
splash_show_text("notes.txt", 100);  // expect error: plain notes
show_text("story.rtf", false, c_white, 0);  // expect error: The end.
splash_show_text("nothing.txt", 0);  // expect error: Text file not found.
splash_show_image("logo.png", 100);  // expect error: Image: logo.png
show_image("notes.txt", true, 0);  // expect error: Cannot show the image notes.txt:
show_image("nothing.png", true, 0);  // expect error: Image file not found.
show_image(".", true, 0);  // a folder is no image file
show_video("intro.avi", true, false);  // expect error: Cannot play the video intro.avi: it is not a video file that can be read.
splash_show_video("nothing.avi", false);  // expect error: Video file not found (or name too long).
splash_show_web("https://example.com/", 0);  // expect error: Web page: https://example.com/
splash_show_web("/bin/sh", 0);  // expect error: Failed to open the webpage.
show_debug_message("done");  // expect: done
