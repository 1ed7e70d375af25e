d3d_set_projection(0, 0, 0, 1, 0, 0, 0, 0, 1);
d3d_set_lighting(true);
d3d_light_define_point(0, 0, 0, 0, 300, c_white);
d3d_light_enable(0, true);
draw_set_color(c_white);
// Both face the light (their fronts towards -x); the left one is nearer.
d3d_draw_wall(50, -30, -10, 50, -10, 10, -1, 1, 1);
d3d_draw_wall(150, 20, -30, 150, 60, 30, -1, 1, 1);
if (!told) {
  var near, far;
  near = color_get_red(draw_getpixel(10, 24));
  far = color_get_red(draw_getpixel(54, 24));
  if (near > far + 30 && far > 0) show_debug_message("near wall brighter"); // expect: near wall brighter
  else show_debug_message(string(near) + " " + string(far));
  told = true;
}
d3d_light_enable(0, false);
d3d_light_define_direction(1, 1, 0, 0, c_white);
d3d_light_enable(1, true);
d3d_light_define_direction(2, 0, 0, 0, make_color_rgb(128, 128, 128));
d3d_light_enable(2, true);
d3d_draw_wall(60, -5, 10, 60, 5, 20, -1, 1, 1);
d3d_draw_floor(40, -40, -20, 80, 40, -20, -1, 1, 1);
d3d_light_enable(1, false);
d3d_light_enable(2, false);
d3d_set_lighting(false);
d3d_light_enable(300, true); // expect error: Light index must lie between 0 and 255.
