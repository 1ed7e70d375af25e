// Decodes arbitrary bytes as a multiplayer message, as the network thread
// does with every packet and datagram it receives. Any input must be
// refused or decode to a message whose encoding is exactly the input (every
// field is read and nothing is left over); never crash or read outside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "system/Multiplayer_Message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brixel::system;
  const std::optional<RNetMessage> message = DecodeNetMessage(std::span(data, size));
  if (!message) return 0;
  const std::vector<uint8_t> again = EncodeNetMessage(*message);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
  return 0;
}
