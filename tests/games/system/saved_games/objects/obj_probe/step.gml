step += 1;
show_debug_message("step " + string(step) + " score " + string(score) + " " + global.g + " " + string(v));
switch (step) {
  case 1:
    // expect: step 1 score 10 before 1
    game_save("slot.sav");
    score = 20; global.g = "after"; v = 2;
    game_load("slot.sav");  // carried out after this step
    break;
  case 2:
    // expect: step 2 score 10 before 1
    game_load("missing.sav");  // ignored
    break;
  case 3:
    // expect: step 3 score 10 before 1
    game_load("garbage.sav");  // expect error: Cannot load game saved with other version.
    break;
  case 4:
    // F5 saved at the start of this step, before this event ran (step 3, score 10).
    // expect: step 4 score 10 before 1
    // F6 at the start of step 5 loads that save: step 5's events do not run.
    // expect: step 4 score 10 before 1
    // expect: step 5 score 44 before 1
    score = 44;
    break;
}
