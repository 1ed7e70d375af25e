// The images were packed when their textures were made at the start.
n += 1;
if (n == 2) {
  sprite_save(spr_big, 0, "sprite.png");
  background_save(bg_big, "background.png");
  copy = sprite_duplicate(spr_big);
  sprite_merge(copy, spr_big);
  show_debug_message(sprite_get_number(copy));
  // expect: 2
  faded = background_duplicate(bg_big);
  background_set_alpha_from_background(faded, bg_big);
  // A precise mask made again from the pixels: opaque top left, clear bottom right.
  sprite_collision_mask(spr_big, false, 0, 0, 0, 0, 0, 0, 0);
  show_debug_message(string(position_meeting(100, 100, obj_probe)) + " " + string(position_meeting(1000, 1000, obj_probe)));
  // expect: 1 0
  font = font_add_sprite(spr_big, ord("A"), true, 0);
  draw_set_font(font);
  show_debug_message(string_width("A"));
  // expect: 1040
  draw_set_font(-1);
}
