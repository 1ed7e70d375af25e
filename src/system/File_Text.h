// Text files as the file functions read and write them.
//
// A file open for reading is read whole into memory and read from there by
// the rules below. One open for writing is written into a temporary file
// beside it, which replaces the file when it is closed: until then the old
// file is untouched, and a write the disk refuses keeps it. One open for
// appending is written at its end (see platform::CAppendingFile), a line at
// a time: the text of a line is held until its line end is written (or the
// file closed), so that games appending to one file at once keep every line
// whole. Lines are written with CR LF ends; reading takes CR LF, LF or a
// lone CR as a line end.
//
// The text-real form: a space, a minus sign for negative values, the
// integer part, and a point with six decimals when those are not all zero
// (2.5 is " 2.500000", 3 is " 3"). The text-real rule reads it back: blanks
// and "-" are taken while the value is still 0, digits, and "." or ","
// begins the fraction; any other character stops reading and is consumed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Platform_WriteFile.h"

namespace brixel::system {

// The largest text file opened for reading (it is read whole): a larger one
// is refused by its size before it is read.
inline constexpr uint64_t kLargestTextFileBytes = uint64_t{256} << 20;

enum class TextMode { kClosed = 0, kRead = 1, kWrite = 2 };
enum class TextOpen { kRead, kWrite, kAppend };

class CTextFile {
 public:
  CTextFile() = default;
  CTextFile(const CTextFile&) = delete;
  CTextFile& operator=(const CTextFile&) = delete;
  ~CTextFile() { Close(); }

  // False when the file cannot be opened so (a missing file for reading,
  // a folder, no permission); the file is closed then.
  bool Open(const std::filesystem::path& path, TextOpen how);
  // A file open for writing replaces the old one now; false with `reason`
  // set when that failed (the old file then stays as it was).
  bool Close(std::string& reason);
  void Close() {
    std::string ignored;
    Close(ignored);
  }
  TextMode Mode() const { return mode_; }

  // Reading.
  bool Eof() const { return position_ >= text_.size(); }
  bool Eoln() const { return Eof() || text_[position_] == '\r' || text_[position_] == '\n'; }
  // The rest of the line, without its end.
  std::string ReadString();
  double ReadReal();
  // To the start of the next line.
  void ReadLine();

  // Writing; false when the disk refused (closing then keeps the old file).
  bool Write(const std::string& text);

 private:
  TextMode mode_ = TextMode::kClosed;
  std::string text_;
  size_t position_ = 0;
  bool FlushLine(std::string& reason);

  std::unique_ptr<platform::CReplacingFile> out_;
  std::unique_ptr<platform::CAppendingFile> append_;
  std::string line_;  // appending: the text of the line not yet ended
};

std::string TextReal(double value);
// The text-real rule over `text` from `position`, which it moves past what it read.
double ParseTextReal(const std::string& text, size_t& position);

// A folder (or anything but a regular file) where a file is expected.
bool IsOtherThanFile(const std::filesystem::path& path);

}  // namespace brixel::system
