// The next room's first tile takes the next id.
show_debug_message(string(tile_add(bg_tile, 0, 0, 4, 4, 0, 0, 0) - global.last)); // expect: 1
