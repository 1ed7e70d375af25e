front = part_system_create();
part_system_depth(front, -10);
back = part_system_create();
part_system_depth(back, 10);
square = part_type_create();
part_type_shape(square, pt_shape_square);
part_type_size(square, 0.25, 0.25, 0, 0);   // 16 x 16 pixels
part_type_life(square, 3, 3);
part_particles_create_color(front, 16, 16, square, c_red, 1);
part_particles_create_color(back, 48, 16, square, c_lime, 2);
show_debug_message(string(part_particles_count(back)));  // expect: 2
show_debug_message(string(part_type_exists(square)) + string(part_system_exists(back)) + string(part_system_exists(99)));  // expect: 110
// Nothing behind these: they do nothing and say nothing.
part_particles_create(99, 0, 0, square, 5);
part_particles_create(front, 0, 0, 99, 5);
part_emitter_burst(front, 3, square, 5);
show_debug_message(string(part_particles_count(front)));  // expect: 1
show_debug_message(string(part_emitter_create(99)));  // expect: -1
effect_create_above(ef_explosion, 32, 16, 0, c_white);
