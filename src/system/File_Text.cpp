// Text files of the file functions; see File_Text.h.
#include "system/File_Text.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/Platform_ReadFile.h"

namespace brixel::system {

namespace fs = std::filesystem;

bool IsOtherThanFile(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A status error counts as no file, so only something that exists and is not a regular file,
  // such as a folder or device, yields true.
  return fs::exists(status) && !fs::is_regular_file(status);
}

bool CTextFile::Open(const fs::path& path, TextOpen how) {
  // Closing first commits or flushes whatever file this object held before.
  Close();
  if (path.empty() || IsOtherThanFile(path)) return false;
  if (how == TextOpen::kRead) {
    std::string reason;
    std::optional<std::vector<uint8_t>> bytes = platform::ReadRegularFile(path, reason, kLargestTextFileBytes);
    if (!bytes) return false;
    text_.assign(bytes->begin(), bytes->end());
    position_ = 0;
    mode_ = TextMode::kRead;
    return true;
  }
  std::string reason;
  if (how == TextOpen::kAppend) {
    append_ = platform::CAppendingFile::Open(path, reason);
    if (!append_) return false;
  } else {
    out_ = platform::CReplacingFile::Open(path, platform::ReplaceStart::kEmpty, reason);
    if (!out_) return false;
  }
  mode_ = TextMode::kWrite;
  return true;
}

bool CTextFile::FlushLine(std::string& reason) {
  if (line_.empty()) return true;
  // Called only while appending. The held text is dropped even when the write fails, so a refused
  // line is not retried.
  const bool written = append_->Write(line_, reason);
  line_.clear();
  return written;
}

bool CTextFile::Close(std::string& reason) {
  bool committed = !out_ || out_->Commit(reason);
  if (append_) {
    // Each call sits to the left of && so it still runs after an earlier step failed. The held,
    // unended line is written before the file closes.
    committed = FlushLine(reason) && committed;
    committed = append_->Close(reason) && committed;
  }
  out_.reset();
  append_.reset();
  line_.clear();
  text_.clear();
  // shrink_to_fit returns the memory of a file that was read whole, which can be up to 256 MB.
  text_.shrink_to_fit();
  position_ = 0;
  mode_ = TextMode::kClosed;
  return committed;
}

std::string CTextFile::ReadString() {
  const size_t start = position_;
  while (!Eoln()) ++position_;
  // The position stays on the line end, so a second call returns "" until ReadLine moves on.
  return text_.substr(start, position_ - start);
}

double CTextFile::ReadReal() { return ParseTextReal(text_, position_); }

void CTextFile::ReadLine() {
  while (!Eoln()) ++position_;
  if (Eof()) return;
  // Exactly one line end is consumed: CR LF counts as one, as does a lone CR or LF.
  if (text_[position_++] == '\r' && !Eof() && text_[position_] == '\n') ++position_;
}

bool CTextFile::Write(const std::string& text) {
  if (out_) return out_->Write(text);
  // A file open for reading, or a closed one, has neither writer, so writing fails.
  if (!append_) return false;
  // A line is handed over whole once it ends; a very long one in parts.
  constexpr size_t kLongestHeldLine = size_t{1} << 20;
  line_ += text;
  std::string reason;
  // Only the new piece is checked for LF. A piece holding one flushes all held text, including any
  // text after the LF; until then the call reports success.
  if (text.find('\n') == std::string::npos && line_.size() < kLongestHeldLine) return true;
  return FlushLine(reason);
}

std::string TextReal(double value) {
  if (!std::isfinite(value)) value = 0;
  const double magnitude = std::fabs(value);
  const double whole = std::floor(magnitude);
  // Decimals are cut, not rounded: 0.1234567 gives 123456 and is written " 0.123456".
  const double decimals = std::floor((magnitude - whole) * 1000000);
  // The buffer is large enough for the widest %.0f of a double, about 309 digits.
  char buffer[400];
  if (decimals == 0)
    std::snprintf(buffer, sizeof buffer, " %s%.0f", value < 0 ? "-" : "", whole);
  else
    std::snprintf(buffer, sizeof buffer, " %s%.0f.%06.0f", value < 0 ? "-" : "", whole, decimals);
  return buffer;
}

double ParseTextReal(const std::string& text, size_t& position) {
  double value = 0, sign = 1, scale = 0;  // scale 0: no fraction yet
  while (position < text.size()) {
    const char c = text[position];
    // A line end stops reading without being consumed, so ReadLine still finds it.
    if (c == '\r' || c == '\n') break;
    ++position;
    // Blanks and "-" are taken only while the value is 0: " -1,25x" gives -1.25 with the position
    // after "x", and "--2" gives 2.
    if ((c == ' ' || c == '\t') && value == 0) continue;
    if (c == '-' && value == 0) {
      sign = -sign;
    } else if (c >= '0' && c <= '9') {
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    } else if ((c == '.' || c == ',') && scale == 0) {
      scale = 0.1;
    } else {
      break;
    }
  }
  return sign * value;
}

}  // namespace brixel::system
