// Sprites: spr_block 0, spr_gone 1; the added ones follow.
s = sprite_add("STRIP.PNG", 3, false, false, 2, 2);
show_debug_message(sprite_get_name(s) + ": " + string(sprite_get_number(s)) + " of " + string(sprite_get_width(s)) + "x" + string(sprite_get_height(s))
  + ", origin " + string(sprite_get_xoffset(s)) + "," + string(sprite_get_yoffset(s))
  + ", box " + string(sprite_get_bbox_left(s)) + " " + string(sprite_get_bbox_top(s)) + " " + string(sprite_get_bbox_right(s)) + " " + string(sprite_get_bbox_bottom(s)));
// expect: __newsprite2: 3 of 4x4, origin 2,2, box 0 0 3 3
sprite_save(s, 1, "saved.png");
sprite_save_strip(s, "strip.bmp");
s2 = sprite_add("saved.png", 1, false, false, 0, 0);
s3 = sprite_add("strip.bmp", 3, false, false, 0, 0);
show_debug_message(string(sprite_get_number(s3)) + " " + string(sprite_get_width(s3)));
// expect: 3 4

// In use: the instance of obj_user shows the new frames at once.
sprite_replace(spr_block, "strip.png", 3, false, false, 0, 0);
(obj_user).image_speed = 0;
sprite_delete(spr_gone);
show_debug_message(string(sprite_exists(spr_gone)) + " " + sprite_get_name(spr_gone) + " " + string((obj_gone).sprite_width));
// expect: 0 <undefined> 0
background_delete(bg_tile);
yellow = background_create_color(4, 4, c_yellow);
framed = background_add("framed.png", true, false);
show_debug_message(background_get_name(framed) + " " + string(background_get_width(framed)));
// expect: __newbackground2 4

show_debug_message(string(sprite_add("missing.png", 1, false, false, 0, 0)));
// expect error: File does not exist.
// expect: -1
show_debug_message(string(sprite_add("notes.txt", 1, false, false, 0, 0)));
// expect error: Cannot load the image notes.txt
// expect: -1
sprite_add("strip.png", 0, false, false, 0, 0);
sprite_add("strip.png", 13, false, false, 0, 0);
// expect error: The number of images must be between 1 and the width of the image.
sprite_get_width(99);
// expect error: Trying to use non-existing sprite.
sprite_delete(spr_gone);
// expect error: Trying to delete non-existing resource.

surf = surface_create(4, 4);
surface_set_target(surf);
draw_clear(c_fuchsia);
surface_reset_target();
from_surface = sprite_create_from_surface(surf, 0, 0, 4, 4, false, false, 0, 0);
from_screen = -1;
