// The End Of Path events of steps 1 to 8, in instance order, and the
// reversing walker after step 4.
// expect: restart t3 x=16 speed=48 index=0
// expect: continue t3 x=144 speed=48 index=0
// expect: reverse t3 x=112 speed=-48 index=0
// expect: stop t4 x=128 speed=32 index=-1
// expect: rev0 t4 x=128 speed=-32 index=0
// expect: reverse after 4: x=64 y=120 hspeed=0 direction=180
// expect: restart t6 x=32 speed=48 index=0
// expect: continue t6 x=288 speed=48 index=0
// expect: reverse t6 x=32 speed=48 index=0
// expect: restart t8 x=0 speed=48 index=0
// expect: continue t8 x=384 speed=48 index=0
// expect: reverse t8 x=128 speed=-48 index=0
// A backward run that lands on 0 exactly turns round there.
// expect: rev0 t8 x=0 speed=32 index=0
if (global.t == 4) {
  with (obj_reverse) {
    show_debug_message("reverse after 4: x=" + string(x) + " y=" + string(y) + " hspeed=" + string(hspeed)
                       + " direction=" + string(direction));
  }
}
