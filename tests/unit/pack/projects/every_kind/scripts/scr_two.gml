{
  show_debug_message("two");
}
