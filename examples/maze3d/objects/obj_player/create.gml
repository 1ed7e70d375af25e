// The maze: # walls, S the start, E the exit; each cell is `cell` wide.
rows[0] = "##########";
rows[1] = "#S.......#";
rows[2] = "#.##.###.#";
rows[3] = "#.#...#..#";
rows[4] = "#.#.#.##.#";
rows[5] = "#...#...E#";
rows[6] = "##########";
row_count = 7;
cell = 32;
walls = d3d_model_create();
var i, j, c;
for (j = 0; j < row_count; j += 1) {
  for (i = 0; i < string_length(rows[j]); i += 1) {
    c = string_char_at(rows[j], i + 1);
    if (c == "#") d3d_model_block(walls, i * cell, j * cell, 0, (i + 1) * cell, (j + 1) * cell, cell, 1, 1);
    if (c == "S") { x = i * cell + cell / 2; y = j * cell + cell / 2; }
    if (c == "E") { exit_x = i * cell + cell / 2; exit_y = j * cell + cell / 2; }
  }
}
maze_width = string_length(rows[0]) * cell;
maze_height = row_count * cell;
dir = 0;          // degrees, 0 along +x, 90 up the room
spin = 0;
found = false;
d3d_start();
d3d_set_fog(true, c_black, 40, 200);
d3d_set_lighting(true);
d3d_light_define_direction(1, 0, 0, 0, make_color_rgb(90, 90, 90)); // ambient
d3d_light_enable(1, true);
