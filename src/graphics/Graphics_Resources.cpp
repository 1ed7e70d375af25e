// The textures of sprites, backgrounds and fonts; see Graphics_Resources.h.
#include "graphics/Graphics_Resources.h"

namespace brixel::graphics {

// The area the paged images will need is summed and passed on first, so the first page can be made
// large enough for it. Only then are the textures made, in the order backgrounds, sprites, fonts.
void CResourceTextures::CreateAll() {
  if (!graphics_.Started()) return;
  // The first page is made as large as what goes on pages here needs.
  int64_t paged = 0;
  // An image is counted with its one-texel border on each side, and only if it would go on a page.
  // It must fit kPageSide with that border and, at 4 bytes a pixel, stay within pack_bytes_,
  // because a larger image is packed and made off the pages. For example, a 30 × 20 frame adds 32
  // × 22 = 704.
  const auto add = [&](int64_t w, int64_t h) {
    if (w > 0 && h > 0 && w + 2 <= kPageSide && h + 2 <= kPageSide && w * h * 4 <= static_cast<int64_t>(pack_bytes_))
      paged += (w + 2) * (h + 2);
  };
  // An image that is already packed is made from its packed form, which never goes on a page, so
  // it adds nothing.
  const auto add_image = [&](const data::TBitmap32& image) {
    if (!image.Packed()) add(image.width, image.height);
  };
  for (int32_t b = 0; b < game_.backgrounds.Count(); ++b)
    if (const data::CBackground* record = game_.backgrounds.Get(b)) add_image(record->image);
  for (int32_t s = 0; s < game_.sprites.Count(); ++s)
    if (const data::CSprite* record = game_.sprites.Get(s))
      for (const data::TBitmap32& frame : record->frames) add_image(frame);
  for (int32_t f = 0; f < game_.fonts.Count(); ++f)
    if (const data::CFont* record = game_.fonts.Get(f)) add(record->atlas_width, record->atlas_height);
  graphics_.Textures().ExpectOnPages(paged);
  for (int32_t b = 0; b < game_.backgrounds.Count(); ++b) Background(b);
  // Asking for frame 0 makes every frame of the sprite, because MakeSprite fills the whole entry
  // on its first lookup.
  for (int32_t s = 0; s < game_.sprites.Count(); ++s) Sprite(s, 0);
  for (int32_t f = 0; f < game_.fonts.Count(); ++f) Font(f);
}

// The list grows to the current resource count, so a resource added after CreateAll gets an empty
// entry that is filled on its first lookup. The result is null for an index out of range or when
// the layer has not started.
CResourceTextures::Entry* CResourceTextures::Slot(std::vector<Entry>& entries, int32_t index, int32_t count) {
  if (index < 0 || index >= count || !graphics_.Started()) return nullptr;
  if (entries.size() < static_cast<size_t>(count)) entries.resize(static_cast<size_t>(count));
  return &entries[static_cast<size_t>(index)];
}

void CResourceTextures::Forget(std::vector<Entry>& entries, int32_t index) {
  // Here the list is not grown: an index never looked up has nothing to free.
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) return;
  Entry& entry = entries[static_cast<size_t>(index)];
  for (int texture : entry.textures)
    if (texture >= 0) graphics_.Textures().Free(texture);
  for (size_t frame = 0; frame < entry.own.size(); ++frame) {
    const int texture = entry.own[frame];
    // Checking against the drawn index keeps one texture from being freed twice. The sign test
    // skips kNotMade (−2) and −1.
    if (texture >= 0 && texture != entry.textures[frame]) graphics_.Textures().Free(texture);
  }
  // Resetting made to false lets the next lookup make the textures again from what the resource
  // holds then.
  entry = Entry();
}

int CResourceTextures::Own(Entry& entry, size_t frame, const data::TBitmap32& image) {
  const int drawn = entry.textures[frame];
  const RTexture* record = graphics_.Textures().Get(drawn);
  // A missing drawn texture, or one that is not on a page, is returned unchanged. Otherwise a
  // separate texture is made once and kept in own.
  if (!record || !record->Paged()) return drawn;
  if (entry.own.size() < entry.textures.size()) entry.own.resize(entry.textures.size(), kNotMade);
  int& own = entry.own[frame];
  // A failed make stores −1, which differs from kNotMade, so it is not tried again until the
  // resource is forgotten.
  if (own == kNotMade) own = graphics_.Textures().CreateFromImage(image);
  return own;
}

int CResourceTextures::Sprite(int32_t sprite, int32_t frame, Use use) {
  Entry* entry = Slot(sprites_, sprite, game_.sprites.Count());
  if (!entry) return -1;
  if (!entry->made) MakeSprite(sprite, *entry);
  // The frame range can be checked only after making, since only then is the number of textures
  // known.
  if (frame < 0 || static_cast<size_t>(frame) >= entry->textures.size()) return -1;
  const size_t f = static_cast<size_t>(frame);
  if (use == Use::kDrawn) return entry->textures[f];
  const data::CSprite* record = game_.sprites.Get(sprite);
  // When the record is gone or now has fewer frames than were made, the drawn texture is returned
  // instead.
  return record && f < record->frames.size() ? Own(*entry, f, record->frames[f]) : entry->textures[f];
}

int CResourceTextures::Background(int32_t background, Use use) {
  Entry* entry = Slot(backgrounds_, background, game_.backgrounds.Count());
  if (!entry) return -1;
  if (!entry->made) MakeBackground(background, *entry);
  if (entry->textures.empty()) return -1;
  if (use == Use::kDrawn) return entry->textures[0];
  const data::CBackground* record = game_.backgrounds.Get(background);
  return record ? Own(*entry, 0, record->image) : entry->textures[0];
}

namespace {

// With no texture record there is nothing to reach outside, so the caller keeps the drawn index.
// For example, a part with left 10 and width 30 on a 32-wide image ends at 40 > 32, which needs
// the own texture.
bool PartInside(const RPart& part, const RTexture* texture) {
  return !texture || (part.left >= 0 && part.top >= 0 && part.left + part.width <= texture->width &&
                      part.top + part.height <= texture->height);
}

}  // namespace

int CResourceTextures::SpritePart(int32_t sprite, int32_t frame, const RPart& part) {
  const int drawn = Sprite(sprite, frame);
  return PartInside(part, graphics_.Textures().Get(drawn)) ? drawn : Sprite(sprite, frame, Use::kOwn);
}

int CResourceTextures::BackgroundPart(int32_t background, const RPart& part) {
  const int drawn = Background(background);
  return PartInside(part, graphics_.Textures().Get(drawn)) ? drawn : Background(background, Use::kOwn);
}

int CResourceTextures::Font(int32_t font) {
  Entry* entry = Slot(fonts_, font, game_.fonts.Count());
  if (!entry) return -1;
  if (!entry->made) MakeFont(font, *entry);
  return entry->textures.empty() ? -1 : entry->textures[0];
}

int CResourceTextures::MakeImage(data::TBitmap32& image) {
  if (image.Empty()) return -1;
  // Packing before the texture is made sends CreateFromImage down its packed path. The texture is
  // then filled band by band from the packed image, off the pages.
  if (!image.Packed() && image.pixels.size() > pack_bytes_) data::CPackedBitmap::Pack(image);
  return graphics_.Textures().CreateFromImage(image, TexturePlacement::kPage);
}

void CResourceTextures::MakeSprite(int32_t sprite, Entry& entry) {
  // made is set first, so a resource that is missing or empty is not tried again until Forget.
  entry.made = true;
  data::CSprite* record = game_.sprites.Get(sprite);
  if (!record) return;
  // Each frame gets one texture, −1 when it could not be made, so positions in textures match
  // frame numbers.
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
  // The atlas is one coverage byte per pixel, which CreateFromCoverage turns into alpha.
  entry.textures.push_back(
      graphics_.Textures().CreateFromCoverage(record->atlas_width, record->atlas_height, record->atlas,
                                              TexturePlacement::kPage));
}

}  // namespace brixel::graphics
