var tex;
tex = sprite_get_texture(spr_rgb, 0);
d3d_set_projection_ortho(0, 0, 64, 48, 0);
draw_set_color(c_white);
// Twice the image across 64 pixels: red, green, blue, red, green, blue.
d3d_draw_floor(0, 0, 0, 64, 16, 0, tex, 2, 1);
// The texture's own coordinates: the image spans 0 ... texture_get_width.
d3d_primitive_begin_texture(pr_trianglestrip, tex);
d3d_vertex_texture(0, 16, 0, 0, 0);
d3d_vertex_texture(64, 16, 0, texture_get_width(tex), 0);
d3d_vertex_texture(0, 32, 0, 0, 1);
d3d_vertex_texture(64, 32, 0, texture_get_width(tex), 1);
d3d_primitive_end();
draw_set_color(c_lime);
d3d_draw_cylinder(0, 32, 0, 16, 48, 10, -1, 1, 1, true, 1000);
draw_set_color(c_yellow);
d3d_draw_cone(22, 32, 0, 38, 48, 10, -1, 1, 1, false, 3);
draw_set_color(c_aqua);
d3d_draw_ellipsoid(44, 32, 0, 60, 48, 10, -1, 1, 1, 16);
