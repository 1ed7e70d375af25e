// External sprite and background files; see Sprite_File.h.
#include "data/Sprite_File.h"

#include <algorithm>
#include <cctype>

namespace brixel::data {

namespace {

// The content of a sprite file's block.
struct RSpriteFile {
  int32_t x_origin = 0;
  int32_t y_origin = 0;
  std::vector<TBitmap32> frames;
  MaskOptions options;

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kSpriteVersion)) return false;
    io.Int(x_origin);
    io.Int(y_origin);
    if (!TransferFrames(io, frames)) return false;
    // The enums are copied into int32 locals because io.Int takes an int32_t reference. When
    // writing, the locals carry the options' values; when reading, they are filled and then cast
    // back below.
    auto shape = static_cast<int32_t>(options.shape);
    auto box_kind = static_cast<int32_t>(options.box_kind);
    io.Int(shape);
    io.Int(options.alpha_tolerance);
    io.Bool(options.separate_masks);
    io.Int(box_kind);
    // The manual box is stored left, right, bottom, top, the same order TMask uses for its stored
    // box.
    io.Int(options.manual_box.left);
    io.Int(options.manual_box.right);
    io.Int(options.manual_box.bottom);
    io.Int(options.manual_box.top);
    // Unknown values stay as they are: such a shape sets no bits, such a box
    // kind works as automatic.
    options.shape = static_cast<MaskShape>(shape);
    options.box_kind = static_cast<BoxKind>(box_kind);
    return true;
  }
};

// Lowers only the text's characters, so the suffix must already be lowercase; for example,
// "Hero.KVSPR" matches ".kvspr".
bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<ptrdiff_t>(suffix.size()),
                    [](char wanted, char c) { return std::tolower(static_cast<unsigned char>(c)) == wanted; });
}

// Needs four bytes before reading, so a stream shorter than one int32 is refused before anything
// is read from it.
bool ReadMark(CStream& file) { return file.Remaining() >= 4 && file.ReadInt() == kResourceFileMark; }

}  // namespace

bool IsSpriteFileName(const std::string& file_name) { return EndsWithNoCase(file_name, ".kvspr"); }
bool IsBackgroundFileName(const std::string& file_name) { return EndsWithNoCase(file_name, ".kvbck"); }

bool ReadSpriteFile(CStream& file, CSprite& sprite) {
  if (!ReadMark(file)) return false;
  CStream block = file.ReadCompressedBlock();
  // The sprite is emptied only after the block is read, so a wrong version leaves it empty, while
  // a missing mark leaves it unchanged.
  sprite = CSprite();
  RSpriteFile content;
  if (!ReadRecord(block, content)) return false;
  sprite.x_origin = content.x_origin;
  sprite.y_origin = content.y_origin;
  sprite.frames = std::move(content.frames);
  // The file holds no masks, so the masks and the bounding box are rebuilt from the frames and the
  // stored options.
  GenerateMasks(sprite, content.options);
  return true;
}

void WriteSpriteFile(CStream& file, const CSprite& sprite, const MaskOptions& options) {
  // The record holds a copy of the frames because WriteRecord needs a non-const record; the
  // sprite's own masks are not written.
  RSpriteFile content{sprite.x_origin, sprite.y_origin, sprite.frames, options};
  CStream block;
  WriteRecord(block, content);
  file.WriteInt(kResourceFileMark);
  file.WriteCompressedBlock(block);
}

bool ReadBackgroundFile(CStream& file, CBackground& background) {
  if (!ReadMark(file)) return false;
  CStream block = file.ReadCompressedBlock();
  // Reads into a local so that the caller's background changes only when the read succeeds.
  CBackground loaded;
  if (!ReadRecord(block, loaded)) return false;
  background = std::move(loaded);
  return true;
}

void WriteBackgroundFile(CStream& file, const CBackground& background) {
  // A copy, because WriteRecord calls the non-const Transfer member.
  CBackground copy = background;
  CStream block;
  WriteRecord(block, copy);
  file.WriteInt(kResourceFileMark);
  file.WriteCompressedBlock(block);
}

}  // namespace brixel::data
