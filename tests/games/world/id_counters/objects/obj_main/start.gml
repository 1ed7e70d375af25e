made = instance_create(0, 0, obj_main);
// expect error: Cannot create an instance: every instance id is in use.
show_debug_message("created: " + string(made));
// expect: created: -4
copied = instance_copy(false);
show_debug_message("copied: " + string(copied) + ", instances " + string(instance_count));
// expect: copied: -4, instances 1
tile = tile_add(bg_tile, 0, 0, 4, 4, 0, 0, 0);
// expect error: Cannot add a tile: every tile id is in use.
show_debug_message("tile: " + string(tile) + ", exists " + string(tile_exists(tile)));
// expect: tile: -1, exists 0
