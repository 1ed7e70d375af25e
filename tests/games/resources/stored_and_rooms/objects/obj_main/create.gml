// Objects: obj_base 0, obj_main 1. Rooms: room0 0, room1 1.
show_debug_message(string(object_get_solid(obj_main)) + string(object_get_visible(obj_main)) + string(object_get_persistent(obj_main))
  + " " + string(object_get_depth(obj_main)) + " " + string(object_get_mask(obj_main)) + " " + object_get_name(object_get_parent(obj_main)));
// expect: 101 7 -1 obj_base
show_debug_message(sound_get_name(snd_music) + " " + string(sound_exists(snd_music)) + " " + string(sound_get_kind(snd_music)) + string(sound_get_preload(snd_music)));
// expect: snd_music 1 10
show_debug_message(script_get_name(scr_double) + ": " + script_get_text(scr_double));
// expect: scr_double: return argument0 * 2;
show_debug_message(background_get_name(bg_green) + " " + string(background_get_width(bg_green)) + "x" + string(background_get_height(bg_green)));
// expect: bg_green 8x4
show_debug_message(room_get_name(room1) + " " + string(room_exists(room1)) + string(room_exists(2)) + " " + timeline_get_name(tl_talk));
// expect: room1 10 tl_talk
sound_delete(snd_music);
show_debug_message(string(sound_exists(snd_music)) + " " + sound_name(snd_music));
// expect: 0 <undefined>
sound_get_kind(snd_music);
// expect error: Trying to use non-existing sound.

// A time line deleted while an instance runs it stops; nothing is said.
timeline_index = tl_talk;
timeline_running = true;
timeline_delete(tl_talk);

// room1 as it will be built: 32 x 16, red, bg_green as a layer at (8, 0)
// not tiled, a blue tile at the top left, the view of its left half shown
// at double size is not used (views off).
room_set_width(room1, 32);
room_set_height(room1, 16);
room_set_background_color(room1, c_red, true);
room_set_background(room1, 0, true, false, bg_green, 8, 0, false, false, 0, 0, 1);
blue = background_create_color(8, 4, c_blue);
tile = room_tile_add(room1, blue, 0, 0, 8, 4, 0, 0, 10);
room_set_view(room1, 0, true, 0, 0, 16, 16, 0, 0, 32, 32, 0, 0, -1, -1, -1);
room_set_view_enabled(room1, false);
room_instance_add(room1, 0, 0, obj_base);
show_debug_message(string(tile > 10000000));
// expect: 1
copy = room_duplicate(room1);
room_assign(room0, room1);
show_debug_message(room_get_name(copy) + " " + string(room_exists(copy)));
// expect: __newroom2 1
room_set_background(room1, 9, true, false, bg_green, 0, 0, false, false, 0, 0, 1);
// expect error: Trying to use non-existing background layer.
room_tile_add(room1, 99, 0, 0, 8, 4, 0, 0, 10);
// expect error: Trying to use non-existing background.

// The room being played keeps its caption; room1 is built with the changes.
// The persistent instance comes along; once its object is deleted it is no
// longer counted as an obj_base.
room_set_caption(room0, "changed");
show_debug_message(room_caption);
// expect: first
// expect: entered room1 32x16 2
// expect: after delete 1
room_goto(room1);
