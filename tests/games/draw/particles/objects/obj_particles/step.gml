// The step event runs before the particles' step: life 3 is over in step 3.
show_debug_message(string(part_particles_count(front)));  // expect: 1
// expect: 1
// expect: 1
// expect: 0
