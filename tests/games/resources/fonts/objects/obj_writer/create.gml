f = font_add("DejaVu Sans", 24, true, false, 32, 127);
show_debug_message(font_get_name(f) + " " + font_get_fontname(f) + " " + string(font_get_size(f)) + " "
  + string(font_get_bold(f)) + string(font_get_italic(f)) + " " + string(font_get_first(f)) + "-" + string(font_get_last(f)));
// expect: __newfont0 DejaVu Sans 24 10 32-127
draw_set_font(f);
wide = string_width("MMM");
draw_set_font(-1);
show_debug_message(string(wide > string_width("MMM")) + " " + string(wide > 3 * 14));
// expect: 1 1

// The text drawn with it covers pixels of a surface.
surf = surface_create(64, 32);
surface_set_target(surf);
draw_clear(c_black);
draw_set_color(c_white);
draw_set_font(f);
draw_text(2, 0, "HI");
surface_reset_target();
lit = 0;
for (xx = 0; xx < 64; xx += 1) for (yy = 0; yy < 32; yy += 1) if surface_getpixel(surf, xx, yy) != c_black lit += 1;
show_debug_message("lit " + string(lit > 40));
// expect: lit 1

// Characters from a sprite: "A" a bar, "B" a block, "C" empty.
p = font_add_sprite(spr_letters, ord("A"), true, 1);
draw_set_font(p);
show_debug_message(string(font_get_first(p)) + "-" + string(font_get_last(p)) + " " + string(string_width("A")) + " " + string(string_width("AB")) + " " + string(string_height("A")));
// expect: 65-67 3 10 8
font_replace_sprite(p, spr_letters, ord("A"), false, 0);
show_debug_message(string(string_width("AB")));
// expect: 16

font_replace(f, "DejaVu Sans Mono", 10, false, true, 48, 57);
show_debug_message(font_get_fontname(f) + " " + string(font_get_italic(f)) + " " + string(font_get_last(f)));
// expect: DejaVu Sans Mono 1 57
draw_set_font(f);
font_delete(f);
show_debug_message(string(font_exists(f)) + " " + string(string_width("MMM") == string_width("MMM")));
// expect: 0 1
draw_text(0, 0, "still drawn with the default font");
font_add("", 10, false, false, 32, 127);
// expect error: A font needs a name
font_get_size(f);
// expect error: Trying to use non-existing font.
