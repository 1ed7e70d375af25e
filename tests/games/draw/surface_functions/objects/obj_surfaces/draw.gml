draw_sprite_tiled(spr_tile, 0, 30, 2);           // copies from (29, 1) every 2 pixels
draw_surface(s, 0, 0);
draw_surface_stretched(s, 10, 0, 16, 16);        // each quarter 8 x 8
if (!shown) {
    show_debug_message(string(draw_getpixel(1, 1)) + " " + string(draw_getpixel(6, 6))); // expect: 65280 255
    shown = true;
}
