draw_set_color(c_red);
d3d_transform_set_translation(20, 0, 0);
d3d_transform_stack_push();
d3d_transform_add_translation(0, 20, 0);
draw_rectangle(0, 0, 3, 3, false);   // at (20, 20)
d3d_transform_stack_pop();
draw_rectangle(0, 0, 3, 3, false);   // at (20, 0) again
d3d_transform_set_rotation_z(90);
d3d_transform_add_translation(40, 30, 0);
draw_set_color(c_lime);
draw_rectangle(4, 0, 6, 1, false);   // turned to (40, 24) - (41, 26)
d3d_transform_set_scaling(2, 2, 1);
draw_set_color(c_blue);
draw_rectangle(2, 20, 3, 21, false); // scaled to (4, 40) - (6, 42)
d3d_transform_set_identity();
draw_set_color(c_white);
draw_point(60, 40);
if (!told) {
  told = true;
  show_debug_message(d3d_transform_stack_empty()); // expect: 1
  d3d_transform_stack_push();
  d3d_transform_set_translation(5, 5, 5);
  d3d_transform_stack_top();
  show_debug_message(d3d_transform_stack_empty()); // expect: 0
  d3d_transform_stack_discard();
  d3d_transform_stack_pop(); // expect error: The transform stack is empty.
  repeat (257) d3d_transform_stack_push(); // expect error: The transform stack is full: it holds at most 256 transforms.
  d3d_transform_stack_clear();
  show_debug_message(d3d_transform_stack_empty()); // expect: 1
  d3d_transform_set_identity();
}
