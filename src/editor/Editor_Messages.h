// The framing of the Language Server Protocol on a byte stream: each message
// is a header ("Content-Length: N" and optionally "Content-Type: ...", each
// line ending in CRLF, then an empty line) followed by N bytes of JSON.
//
// The reader takes bytes as they arrive, in pieces of any size, and gives
// back whole bodies. A broken header is reported and passed over, so that
// one bad message does not end the conversation; a body longer than the
// limit is refused and its bytes dropped as they come.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brixel::editor {

class CMessageReader {
 public:
  static constexpr size_t kMaxBodyBytes = size_t{64} << 20;
  static constexpr size_t kMaxHeaderBytes = 8192;

  // One message's body, or what was wrong with a message that has none.
  struct RFrame {
    std::string body;
    std::string error;  // empty for a good message
  };

  void Feed(std::string_view bytes);
  // The next whole message, or nothing until more bytes arrive.
  std::optional<RFrame> Next();
  // Bytes held for a message not yet whole.
  size_t Pending() const { return buffer_.size() - start_; }

 private:
  std::optional<RFrame> NextHeader();

  std::string buffer_;
  size_t start_ = 0;          // where the unread bytes begin
  size_t body_bytes_ = 0;     // the length of the body being waited for
  bool in_body_ = false;
  size_t drop_bytes_ = 0;     // bytes of a refused body still to pass over
};

// "Content-Length: N\r\n\r\n" + body.
std::string FrameMessage(std::string_view body);

}  // namespace brixel::editor
