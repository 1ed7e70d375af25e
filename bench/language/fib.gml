show_debug_message(string(fib(34)));
#define fib
if (argument0 < 2) return argument0;
return fib(argument0 - 1) + fib(argument0 - 2);
