// The framing of the language server's messages: whole bodies from bytes
// that arrive in any pieces, and broken headers reported and passed over.
#include <gtest/gtest.h>

#include "editor/Editor_Messages.h"

namespace brixel::editor {
namespace {

// Feeds `bytes` in pieces of `piece` bytes and collects what the reader gives:
// bodies as they are, errors as "!error".
std::vector<std::string> Read(const std::string& bytes, size_t piece) {
  // Feeds the input in slices and, after each slice, takes frames until Next has none left; a
  // failed frame is recorded as its error with a leading "!".
  CMessageReader reader;
  std::vector<std::string> out;
  // substr shortens the last slice when fewer than piece bytes remain.
  for (size_t at = 0; at < bytes.size(); at += piece) {
    reader.Feed(std::string_view(bytes).substr(at, piece));
    while (auto frame = reader.Next()) out.push_back(frame->error.empty() ? frame->body : "!" + frame->error);
  }
  return out;
}

TEST(EditorMessages, FramesFromPiecesOfAnySize) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> expected;
  } cases[] = {
      {"two messages", FrameMessage("{\"a\":1}") + FrameMessage("[]"), {"{\"a\":1}", "[]"}},
      {"a content type and any case",
       "content-length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}", {"{}"}},
      {"bare line feeds", "Content-Length: 2\n\n{}", {"{}"}},
      {"blank lines between messages", "\r\n" + FrameMessage("{}") + "\r\n\r\n" + FrameMessage("1"), {"{}", "1"}},
      {"an empty body", "Content-Length: 0\r\n\r\n" + FrameMessage("2"), {"", "2"}},
      {"bytes of UTF-8 counted as bytes", FrameMessage("\"\xC3\xA9\xF0\x9F\x99\x82\""),
       {"\"\xC3\xA9\xF0\x9F\x99\x82\""}},
      {"no length, then a good message", "Content-Type: x\r\n\r\n" + FrameMessage("{}"),
       {"!a message header without a valid Content-Length", "{}"}},
      {"a length that is no number", "Content-Length: 12a\r\n\r\n" + FrameMessage("{}"),
       {"!a message header without a valid Content-Length", "{}"}},
      {"a length past the limit, its bytes dropped",
       "Content-Length: 67108865\r\n\r\n" + std::string(300, 'x'),
       {"!a message of 67108865 bytes, more than the 67108864 allowed"}},
  };
  for (const auto& c : cases) {
    // Slices of 1 and 3 bytes split headers, line ends and bodies at every point, and 1000 takes
    // most cases whole, so framing must not depend on where the bytes break.
    for (size_t piece : {size_t{1}, size_t{3}, size_t{1000}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      EXPECT_EQ(Read(c.bytes, piece), c.expected);
    }
  }
}

TEST(EditorMessages, RefusedBodyIsDroppedAsItArrivesAndReadingGoesOn) {
  CMessageReader reader;
  // Ten bytes over kMaxBodyBytes, so the length alone is enough to refuse the message.
  const size_t length = CMessageReader::kMaxBodyBytes + 10;
  reader.Feed("Content-Length: " + std::to_string(length) + "\r\n\r\n");
  // The error frame comes as soon as the header ends, before any body byte arrives.
  ASSERT_TRUE(reader.Next().has_value());
  const std::string chunk(1 << 20, 'x');
  // Sends exactly length bytes in 1 MiB chunks, trimming the last one.
  for (size_t sent = 0; sent < length; sent += chunk.size()) {
    reader.Feed(std::string_view(chunk).substr(0, std::min(chunk.size(), length - sent)));
    // Pending never grows beyond one chunk, so the refused body is dropped as it arrives instead
    // of being held.
    EXPECT_LE(reader.Pending(), chunk.size());
    EXPECT_FALSE(reader.Next().has_value());
  }
  // After the refused body a new message is read normally.
  reader.Feed(FrameMessage("{}"));
  const auto frame = reader.Next();
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->body, "{}");
}

TEST(EditorMessages, HeaderWithoutEndIsRefusedOnceTooLong) {
  CMessageReader reader;
  // One byte more than kMaxHeaderBytes, with no line end, is refused at once instead of waiting
  // for the header to end.
  reader.Feed(std::string(CMessageReader::kMaxHeaderBytes + 1, 'x'));
  const auto frame = reader.Next();
  ASSERT_TRUE(frame.has_value());
  EXPECT_NE(frame->error.find("header longer"), std::string::npos);
  // The refused header bytes are dropped, so the next message is read normally.
  reader.Feed(FrameMessage("{}"));
  EXPECT_EQ(reader.Next()->body, "{}");
}

}  // namespace
}  // namespace brixel::editor
