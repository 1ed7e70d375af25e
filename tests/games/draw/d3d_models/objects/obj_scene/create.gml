d3d_start();
var m;
m = d3d_model_create();
d3d_model_block(m, -10, -40, 0, 10, -20, 20, 1, 1);
d3d_model_primitive_begin(m, pr_trianglelist);
d3d_model_vertex_color(m, 20, -8, 0, c_red, 1);
d3d_model_vertex_color(m, 20, 8, 0, c_red, 1);
d3d_model_vertex_color(m, 36, 0, 0, c_red, 1);
d3d_model_primitive_end(m);
show_debug_message(d3d_model_save(m, "model.txt")); // expect: 1
loaded = d3d_model_create();
show_debug_message(d3d_model_load(loaded, "model.txt")); // expect: 1
show_debug_message(d3d_model_load(loaded, "junk.txt")); // expect: 0
// expect error: Model file junk.txt is damaged, line 1: this is not a model file (the first line is not 100).
show_debug_message(d3d_model_load(loaded, "short.txt")); // expect: 0
// expect error: Model file short.txt is damaged, line 3: unknown command.
show_debug_message(d3d_model_load(loaded, "nofile.txt")); // expect: 0
// expect error: Model file nofile.txt does not exist.
d3d_model_destroy(m);
d3d_model_clear(m); // expect error: Model does not exist.
show_debug_message(d3d_model_create() == m); // expect: 1
