var key;
key = "\Software\Brixel\Scores\321";
highscore_clear();
show_debug_message("cleared " + string(string_length(registry_read_string_ext(key, "Rank10"))));  // expect: cleared 48
highscore_add("Ann", 300);
show_debug_message("rank1 " + string(string_length(registry_read_string_ext(key, "Rank1"))));  // expect: rank1 38
// A rank written through the registry is a rank of the table.
registry_write_string_ext(key, "Rank3", registry_read_string_ext(key, "Rank1"));
show_debug_message(highscore_name(3) + " " + string(highscore_value(3)));  // expect: Ann 300
// A value that is not an encoded string reads as an empty rank.
registry_write_real_ext(key, "Rank4", 12);
show_debug_message(highscore_name(4) + " " + string(highscore_value(4)));  // expect: <nobody> 0
game_end();
