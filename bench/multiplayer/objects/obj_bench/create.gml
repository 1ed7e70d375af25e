role = parameter_string(1);
phase = 0;
tries = 0;
count = 0;
sent = 0;
started = 0;
first = 0;
// Round trips, and how long each sending phase lasts (ms).
trips = 2000;
span = 2000;
batch = 200;
mplay_init_tcpip("127.0.0.1:" + parameter_string(2));
if (role == "host") mplay_session_create("Bench", 2, "host");
