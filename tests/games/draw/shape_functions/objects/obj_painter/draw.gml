draw_set_color(c_white);
draw_rectangle(0, 0, 10, 10, false);      // 11 x 11 pixels
draw_rectangle(20, 6, 14, 0, true);       // an outline, the corners in any order
draw_point(24, 0);
draw_line(24, 4, 34, 4);
draw_line_width(24, 8, 34, 8, 4);         // 4 high around y = 8
draw_line_width(24, 12, 24, 12, 4);       // no length: nothing
draw_circle(48, 10, 6, false);
draw_triangle_color(0, 20, 10, 20, 0, 30, c_red, c_red, c_red, false);
draw_ellipse(14, 20, 30, 28, true);
draw_primitive_begin(pr_trianglelist);
draw_vertex_color(36, 20, c_lime, 1);
draw_vertex_color(45, 20, c_lime, 1);
draw_vertex_color(45, 29, c_lime, 1);
draw_vertex_color(36, 20, c_lime, 1);
draw_vertex_color(45, 29, c_lime, 1);
draw_vertex_color(36, 29, c_lime, 1);
draw_vertex(62, 46);                      // a triangle left incomplete
draw_primitive_end();
// 1001 points at (60, 0); the 1002nd is left out.
draw_primitive_begin(pr_pointlist);
repeat (1001) draw_vertex(60, 0);
draw_vertex(62, 2);
draw_primitive_end();
draw_healthbar(0, 34, 20, 40, 50, c_blue, c_red, c_lime, 0, true, false);
draw_rectangle_color(52, 20, 58, 26, c_lime, c_lime, c_lime, c_lime, false);
draw_set_blend_mode(bm_add);
draw_rectangle_color(52, 20, 58, 26, c_red, c_red, c_red, c_red, false);
draw_set_blend_mode(bm_normal);
draw_set_alpha(0.5);
draw_point(62, 10);
draw_set_alpha(1);
draw_roundrect(24, 34, 44, 46, false);
draw_arrow(46, 40, 62, 40, 6);
draw_button(2, 42, 12, 47, true);
