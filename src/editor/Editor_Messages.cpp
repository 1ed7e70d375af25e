// The Language Server Protocol's message framing; see Editor_Messages.h.
#include "editor/Editor_Messages.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace brixel::editor {

namespace {

// Compares two names without regard to ASCII letter case, so a header named "content-length" or
// "CONTENT-LENGTH" is matched as Content-Length.
bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Strips spaces and tabs from both ends, plus a trailing '\r', so a CRLF line cut at its '\n'
// loses its '\r' too.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

void CMessageReader::Feed(std::string_view bytes) {
  // Bytes still owed to a refused body are dropped before anything is kept. With drop_bytes_ at 10
  // and 25 bytes arriving, 10 are dropped and the other 15 are appended as the start of the next
  // header.
  if (drop_bytes_ > 0) {
    const size_t dropped = std::min(drop_bytes_, bytes.size());
    drop_bytes_ -= dropped;
    bytes.remove_prefix(dropped);
  }
  // Keep the buffer from growing with bytes already read.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    // Compacting only once the read part is at least half the buffer keeps the copying cost in
    // proportion to the bytes read.
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

std::optional<CMessageReader::RFrame> CMessageReader::Next() {
  // While a refused body is still arriving, nothing is parsed, because the bytes held may be part
  // of it.
  if (drop_bytes_ > 0) return std::nullopt;
  if (!in_body_) {
    std::optional<RFrame> header = NextHeader();
    // An error frame is returned at once. If the header is not yet whole, in_body_ stays false and
    // nothing is returned. After a good header, the same call goes on to look for the body.
    if (header || !in_body_) return header;
  }
  // The body is taken only when all of it is held. With Content-Length 5 and 3 bytes held, nothing
  // is returned and the reader keeps waiting.
  if (buffer_.size() - start_ < body_bytes_) return std::nullopt;
  RFrame frame{buffer_.substr(start_, body_bytes_), ""};
  start_ += body_bytes_;
  in_body_ = false;
  return frame;
}

// Reads a header when one is whole: on success the reader waits for the body
// (nothing is returned); a broken header gives its error.
std::optional<CMessageReader::RFrame> CMessageReader::NextHeader() {
  // Blank lines between messages are passed over.
  while (start_ < buffer_.size() && (buffer_[start_] == '\r' || buffer_[start_] == '\n')) ++start_;
  std::string_view rest = std::string_view(buffer_).substr(start_);
  std::optional<size_t> length;
  bool bad_length = false;
  size_t at = 0;
  for (;;) {
    const size_t end = rest.find('\n', at);
    if (end == std::string_view::npos) {
      // A header without its ending newline is waited for up to kMaxHeaderBytes. Past that,
      // everything held is thrown away.
      if (rest.size() <= kMaxHeaderBytes) return std::nullopt;
      start_ = buffer_.size();
      return RFrame{"", "a message header longer than " + std::to_string(kMaxHeaderBytes) + " bytes"};
    }
    const std::string_view line = Trimmed(rest.substr(at, end - at));
    at = end + 1;
    if (line.empty()) break;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (!SameWord(Trimmed(line.substr(0, colon)), "Content-Length")) continue;
    const std::string_view value = Trimmed(line.substr(colon + 1));
    size_t n = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The value must be all digits, so "" and "12x" are bad. Each Content-Length line resets
    // bad_length, so the last such line decides it.
    bad_length = ec != std::errc() || ptr != value.data() + value.size() || value.empty();
    if (!bad_length) length = n;
  }
  // The header, with its ending empty line, is consumed even when it is broken, so the next call
  // starts after it.
  start_ += at;
  if (bad_length || !length) return RFrame{"", "a message header without a valid Content-Length"};
  if (*length > kMaxBodyBytes) {
    // For an oversized body, the bytes already held are skipped and the rest are counted. A 70 MiB
    // body with 1 MiB held leaves about 69 MiB for Feed to drop.
    const size_t held = std::min(*length, buffer_.size() - start_);
    start_ += held;
    drop_bytes_ = *length - held;
    return RFrame{"", "a message of " + std::to_string(*length) + " bytes, more than the " +
                          std::to_string(kMaxBodyBytes) + " allowed"};
  }
  in_body_ = true;
  body_bytes_ = *length;
  return std::nullopt;
}

std::string FrameMessage(std::string_view body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

}  // namespace brixel::editor
