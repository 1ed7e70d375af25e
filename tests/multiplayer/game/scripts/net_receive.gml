// Keeps every waiting message by its id, so that they are printed in a fixed
// order: guaranteed and unguaranteed ones travel apart and may arrive in
// either order.
while (mplay_message_receive(0)) {
  seen[mplay_message_id()] = mplay_message_name() + " (" + string(mplay_message_player()) + ") sent "
    + string(mplay_message_id()) + ": " + string(mplay_message_value());
  values[mplay_message_id()] = mplay_message_value();
  got += 1;
}
