draw_sprite(sprite_index, image_index, x, y);
draw_set_font(fnt_score);
draw_text(8, 8, "Bounces: " + string(global.bounces));
