#define tools_init
show_debug_message("init");
#define sum
return argument0 + argument1;
