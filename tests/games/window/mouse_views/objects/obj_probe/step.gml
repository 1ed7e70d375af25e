if (steps_done == 0) {
  // Window (80, 60) is port (40, 30), room (180, 160) through view 0.
  show_debug_message(string(window_mouse_get_x()) + " " + string(window_mouse_get_y())); // expect: 80 60
  show_debug_message(string(window_views_mouse_get_x()) + " " + string(window_views_mouse_get_y())); // expect: 180 160
  // Through a named view, even one not shown: view 1 doubles the port.
  show_debug_message(string(window_view_mouse_get_x(0)) + " " + string(window_view_mouse_get_y(0)) + " "
      + string(window_view_mouse_get_x(1)) + " " + string(window_view_mouse_get_y(1))); // expect: 180 160 80 60
  // The desktop's mouse is the window's place plus the mouse in it.
  show_debug_message(string(display_mouse_get_x() - window_get_x()) + " "
      + string(display_mouse_get_y() - window_get_y()));          // expect: 80 60
  // Moving the mouse to a room point through view 0: port (100, 60).
  window_view_mouse_set(0, 300, 220);
  show_debug_message(string(window_mouse_get_x()) + " " + string(window_mouse_get_y())); // expect: 200 120
  // Through the view under the mouse (view 0): port (25, 15).
  window_views_mouse_set(150, 130);
  show_debug_message(string(window_mouse_get_x()) + " " + string(window_mouse_get_y())); // expect: 50 30
  window_mouse_set(12, 14);
  show_debug_message(string(window_mouse_get_x()) + " " + string(window_mouse_get_y())); // expect: 12 14
  display_mouse_set(window_get_x() + 7, window_get_y() + 9);
  show_debug_message(string(window_mouse_get_x()) + " " + string(window_mouse_get_y())); // expect: 7 9
  // There are views 0 to 7.
  window_view_mouse_get_x(8);
  // expect error: Trying to use non-existing view.
  steps_done = 1;
} else {
  // The next step's mouse_x and mouse_y start from where the game put it.
  show_debug_message(string(mouse_x) + " " + string(mouse_y));     // expect: 107 109
}
