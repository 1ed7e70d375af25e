// The textures of sprites, backgrounds and fonts; see Graphics_Resources.h.
#include "graphics/Graphics_Resources.h"

namespace brixel::graphics {

void CResourceTextures::CreateAll() {
  if (!graphics_.Started()) return;
  for (int32_t b = 0; b < game_.backgrounds.Count(); ++b) Background(b);
  for (int32_t s = 0; s < game_.sprites.Count(); ++s) Sprite(s, 0);
  for (int32_t f = 0; f < game_.fonts.Count(); ++f) Font(f);
}

CResourceTextures::Entry* CResourceTextures::Slot(std::vector<Entry>& entries, int32_t index, int32_t count) {
  if (index < 0 || index >= count || !graphics_.Started()) return nullptr;
  if (entries.size() < static_cast<size_t>(count)) entries.resize(static_cast<size_t>(count));
  return &entries[static_cast<size_t>(index)];
}

void CResourceTextures::Forget(std::vector<Entry>& entries, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) return;
  Entry& entry = entries[static_cast<size_t>(index)];
  for (int texture : entry.textures)
    if (texture >= 0) graphics_.Textures().Free(texture);
  entry = Entry();
}

int CResourceTextures::Sprite(int32_t sprite, int32_t frame) {
  Entry* entry = Slot(sprites_, sprite, game_.sprites.Count());
  if (!entry) return -1;
  if (!entry->made) MakeSprite(sprite, *entry);
  if (frame < 0 || static_cast<size_t>(frame) >= entry->textures.size()) return -1;
  return entry->textures[static_cast<size_t>(frame)];
}

int CResourceTextures::Background(int32_t background) {
  Entry* entry = Slot(backgrounds_, background, game_.backgrounds.Count());
  if (!entry) return -1;
  if (!entry->made) MakeBackground(background, *entry);
  return entry->textures.empty() ? -1 : entry->textures[0];
}

int CResourceTextures::Font(int32_t font) {
  Entry* entry = Slot(fonts_, font, game_.fonts.Count());
  if (!entry) return -1;
  if (!entry->made) MakeFont(font, *entry);
  return entry->textures.empty() ? -1 : entry->textures[0];
}

int CResourceTextures::MakeImage(data::TBitmap32& image) {
  if (image.Empty()) return -1;
  if (!image.Packed() && image.pixels.size() > pack_bytes_) data::CPackedBitmap::Pack(image);
  return graphics_.Textures().CreateFromImage(image);
}

void CResourceTextures::MakeSprite(int32_t sprite, Entry& entry) {
  entry.made = true;
  data::CSprite* record = game_.sprites.Get(sprite);
  if (!record) return;
  for (data::TBitmap32& frame : record->frames) entry.textures.push_back(MakeImage(frame));
}

void CResourceTextures::MakeBackground(int32_t background, Entry& entry) {
  entry.made = true;
  data::CBackground* record = game_.backgrounds.Get(background);
  if (!record || record->image.Empty()) return;
  entry.textures.push_back(MakeImage(record->image));
}

void CResourceTextures::MakeFont(int32_t font, Entry& entry) {
  entry.made = true;
  const data::CFont* record = game_.fonts.Get(font);
  if (!record || record->atlas_width <= 0 || record->atlas_height <= 0) return;
  entry.textures.push_back(
      graphics_.Textures().CreateFromCoverage(record->atlas_width, record->atlas_height, record->atlas));
}

}  // namespace brixel::graphics
