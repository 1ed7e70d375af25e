var f;
f = file_text_open_read("data\level1.txt");
show_debug_message(file_text_read_string(f)); // expect: first line
file_text_close(f);
show_debug_message(string(parameter_count()) + " " + parameter_string(1) + "|" + parameter_string(2)); // expect: 2 alpha|two words
show_debug_message(filename_ext(parameter_string(0))); // expect: .game
export_include_file("inc.txt");
discard_include_file("inc.txt");
export_include_file_location("inc.txt", "again.txt");
export_include_file("nope"); // expect error: Trying to export non-existing file.
ini_open("settings.ini");
ini_write_real("Game", "Level", 3);
ini_close();
registry_write_string("player", "Ann");
show_debug_message(registry_read_string("PLAYER")); // expect: Ann
file_text_write_string(1, "x"); // expect error: File is not opened for writing.
game_end();
