net_receive();
if (scenario == "two") {
  if (role == "host") two_host(); else two_join();
} else if (scenario == "three") {
  if (role == "host") three_host(); else three_join();
} else if (scenario == "lost") {
  lost();
}
