draw_sprite(spr_white, 0, 0, 0);                      // 0..3 x 0..3
draw_sprite(spr_centred, 0, 10, 2);                   // origin (2, 2): 8..11 x 0..3
draw_sprite_ext(spr_white, 0, 16, 0, 2, 1, 0, c_red, 1);  // red 16..23 x 0..3
draw_sprite_stretched(spr_centred, 0, 26, 0, 6, 2);   // no origin: 26..31 x 0..1
draw_sprite_part(spr_quad, 0, 2, 0, 2, 2, 34, 0);     // the green quarter at 34..35 x 0..1
draw_sprite_part_ext(spr_quad, 0, 0, 2, 2, 2, 38, 0, 2, 2, c_white, 1); // blue 38..41 x 0..3
// Turned a quarter about its top-left corner (48, 8): 48..51 x 5..8, the
// corner colours going round from the top left.
draw_sprite_general(spr_white, 0, 0, 0, 4, 4, 48, 8, 1, 1, 90, c_red, c_lime, c_blue, c_yellow, 1);
draw_sprite(spr_anim, 4, 0, 8);                       // frame 0 (red) at 0..1 x 8..9
draw_sprite(spr_anim, -1, 4, 8);                      // the caller's image -1: frame 1 (green)
draw_sprite_ext(spr_centred, 0, 10, 10, -1, 1, 0, c_white, 0.5); // mirrored about x = 10: 8..11, half white
draw_background(bg_quad, 16, 8);                      // its quarters at 16..19 x 8..11
draw_background_stretched_ext(bg_quad, 24, 8, 8, 8, c_white, 1); // each quarter 4 x 4
draw_background_part_ext(bg_quad, 2, 2, 2, 2, 34, 8, 2, 2, c_aqua, 1); // yellow x aqua: lime 34..37 x 8..11
draw_sprite(99, 0, 0, 0);           // expect error: Trying to draw non-existing sprite.
draw_background(99, 0, 0);          // expect error: Trying to draw non-existing background.
draw_surface_ext(7, 0, 0, 1, 1, 0, c_white, 1); // expect error: Trying to use non-existing surface.
