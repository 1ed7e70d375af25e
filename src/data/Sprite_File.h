// External sprite files (".kvspr") and background files (".kvbck"), which the
// resource-replacing functions read and brixel-pack can write.
//
// A sprite file is the mark 1234321 and one compressed block: version 800,
// origin, frames, then the mask options (shape, alpha tolerance, separate
// masks, box kind, box as left, right, bottom, top). It stores no masks; they
// are generated from the frames. A background file is the mark and one
// compressed block holding a background record.
#pragma once

#include <string>

#include "data/Background_Class.h"
#include "data/Sprite_Class.h"
#include "data/Sprite_Mask.h"
#include "data/Support_Stream.h"

namespace brixel::data {

constexpr int32_t kResourceFileMark = 1234321;

// True when `file_name` ends in ".kvspr" (".kvbck"), whatever the case.
bool IsSpriteFileName(const std::string& file_name);
bool IsBackgroundFileName(const std::string& file_name);

// A stream without the mark is refused and leaves the sprite unchanged; a
// wrong version is refused after the sprite was emptied. Throws StreamError
// on a damaged block.
bool ReadSpriteFile(CStream& file, CSprite& sprite);
void WriteSpriteFile(CStream& file, const CSprite& sprite, const MaskOptions& options);

bool ReadBackgroundFile(CStream& file, CBackground& background);
void WriteBackgroundFile(CStream& file, const CBackground& background);

}  // namespace brixel::data
