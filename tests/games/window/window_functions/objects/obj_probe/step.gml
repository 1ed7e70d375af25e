show_debug_message(window_get_caption());                          // expect: Probe room
