step += 1;
if (step == 2) {
  show_debug_message("held " + string(keyboard_check(ord("A"))));  // expect: held 1
  show_debug_message("ext " + string(show_message_ext("Go?", "&Yes", "", "&No")));  // expect: ext 3
  show_debug_message("cleared " + string(keyboard_check(ord("A"))));  // expect: cleared 0
  show_debug_message("question " + string(show_question("Quit?")));  // expect: question 0
  show_debug_message("escaped '" + get_string("Name?", "Bob") + "'");  // expect: escaped 'typed'
  show_debug_message("integer " + string(get_integer("Age?", 20.6)));  // expect: integer 21
  show_debug_message("string '" + get_string("Who?", "") + "'");  // expect: string 'Alice Smith'
  show_debug_message("menu " + string(show_menu("New|Open|-|Quit", -1)));  // expect: menu 1
  show_debug_message("menu " + string(show_menu_pos(10, 10, "A|B", 7)));  // expect: menu 7
}
if (step == 3) {
  highscore_show(5);
  // expect error: Top Ten Players
  show_debug_message("shown " + highscore_name(1) + " " + string(highscore_value(1)) + " " + highscore_name(2));  // expect: shown Zed 5 c
}
