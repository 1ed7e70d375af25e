step = 0;
// Default answers: what Enter would press at once.
show_message("Line one#Line two");  // expect error: Line two
show_message("Price \#5");  // expect error: Price #5
show_message(2.5);  // expect error: 2.50
show_debug_message("ext " + string(show_message_ext("Go?", "&Yes", "", "&No")));  // expect: ext 1
show_debug_message("no buttons " + string(show_message_ext("Nothing", "", "", "")));  // expect: no buttons 0
show_debug_message("question " + string(show_question("Sure?")));  // expect: question 1
show_debug_message("integer " + string(get_integer("Age?", 20.6)));  // expect: integer 21
show_debug_message("string '" + get_string("Name?", "Bob") + "'");  // expect: string 'Bob'
show_debug_message("menu " + string(show_menu("New|Open|-|Quit", -1)));  // expect: menu -1
// expect error: Menu: New|Open|-|Quit
show_debug_message("colour " + string(get_color(255)));  // expect: colour 255
show_debug_message("file '" + get_open_filename("Text|*.txt", "a.txt") + "'");  // expect: file ''
message_background(99);  // expect error: Trying to set a non-existing message background
message_button(99);  // expect error: Trying to set a non-existing message button
show_error("my own error", false);  // expect error: my own error
// The highscore table: an equal score goes below, 0 never enters an empty table.
highscore_clear();
highscore_add("a", 0);
show_debug_message("empty " + highscore_name(1) + " " + string(highscore_value(1)));  // expect: empty <nobody> 0
highscore_add("a", 1);
highscore_add("b", 1);
highscore_add("c", 2);
show_debug_message("table " + highscore_name(1) + highscore_name(2) + highscore_name(3) + " " + string(highscore_value(3)));  // expect: table cab 1
score = 1;
highscore_add_current();  // rank 10 holds 0: it asks, and "player" takes rank 4
// expect error: You reached a place in the highscore table.
show_debug_message("current " + highscore_name(4));  // expect: current player
