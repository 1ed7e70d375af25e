draw_set_font(fnt_blocks);
draw_set_color(c_white);
draw_text(0, 0, "AA");                 // 0..3 and 5..8 x 0..5
draw_text(0, 10, "A#A");               // two lines: y 10..15 and 18..23
draw_text(20, 0, "A\#A");              // one line: A, the bar at 25..26, A at 28..31
draw_text_ext(0, 30, "A A A", 10, 12); // wrapped into three lines 10 apart
draw_text_color(48, 0, "A", c_red, c_red, c_red, c_red, 1);
draw_text_transformed(20, 20, "A", 2, 2, 0);  // 20..27 x 20..31
draw_set_halign(fa_center);
draw_set_valign(fa_bottom);
draw_text(40, 60, "AA");               // 10 wide, 8 high: 35..43 x 52..57
draw_set_halign(fa_right);
draw_set_valign(fa_middle);
draw_text(64, 44, "A#A");              // 5 wide, 16 high: 59..62 x 36..41 and 44..49
draw_set_halign(fa_left);
draw_set_valign(fa_top);
