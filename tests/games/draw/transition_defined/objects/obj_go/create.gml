steps = 0;
transition_define(100, "trans_report");
transition_define(101, "trans_broken");
transition_define(0, "trans_report"); // expect error: Transition kind 0 is not between 1 and 999999.
transition_define(1000000, "trans_report"); // expect error: Transition kind 1000000 is not between 1 and 999999.
transition_define(102, "no_such_script"); // expect error: Cannot define transition 102: there is no script or extension function no_such_script.
