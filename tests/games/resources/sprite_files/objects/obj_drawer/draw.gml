for (i = 0; i < 3; i += 1) draw_sprite(s, i, 2 + 4 * i, 2);
draw_sprite(s2, 0, 12, 0);
draw_sprite(s3, 2, 16, 0);
draw_background(yellow, 28, 0);
draw_sprite(from_surface, 0, 36, 0);
// The screen as drawn so far: the red frame at the left.
if from_screen < 0 from_screen = sprite_create_from_screen(0, 0, 4, 4, false, false, 0, 0);
draw_sprite(from_screen, 0, 40, 0);
draw_background(framed, 44, 0);
