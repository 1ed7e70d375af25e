// Each image shrunk to 16 x 16, side by side.
draw_sprite_stretched(spr_big, 0, 0, 0, 16, 16);
draw_background_stretched(bg_big, 16, 0, 16, 16);
if (copy >= 0) {
  draw_sprite_stretched(copy, 0, 32, 0, 16, 16);
  draw_sprite_stretched(copy, 1, 48, 0, 16, 16);
  draw_background_stretched(faded, 64, 0, 16, 16);
}
