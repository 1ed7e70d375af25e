draw_set_font(fnt_score);
draw_set_color(c_white);
draw_set_halign(fa_left);
draw_text(8, 4, scr_hud_text(score, lives));
if (ready) {
  draw_set_halign(fa_center);
  draw_text(room_width / 2, room_height / 2 - 24, "Get ready");
}
