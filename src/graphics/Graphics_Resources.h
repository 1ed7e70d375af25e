// The textures of the game's images: one per sprite frame, one per
// background and one per font atlas, made when the graphics are prepared
// (backgrounds, then sprites, then fonts) and looked up by resource index
// when drawn. A resource added after that gets its textures when first drawn.
//
// As drawn, the images share texture pages (see Graphics_Texture.h), so a
// room of many sprites is drawn with few changes of texture. Where an image
// must be a texture of its own (a game asks for its texture, to repeat it or
// to address it in its own coordinates; a part reaching outside the image),
// that texture is made when first asked for, beside the paged one.
//
// A large sprite frame or background image is not held whole twice, in
// memory and in its texture: making its texture packs its pixels (see
// data/Bitmap_Packed.h), and a texture made again later is filled from the
// packed image. Whatever reads or changes the pixels unpacks them first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/Game_Data.h"
#include "graphics/Graphics_Layer.h"

namespace brixel::graphics {

class CResourceTextures {
 public:
  // Images of more bytes than this are packed once their textures are made.
  static constexpr size_t kPackBytes = size_t{4} << 20;

  CResourceTextures(CGraphics& graphics, data::CGameData& game, size_t pack_bytes = kPackBytes)
      : graphics_(graphics), game_(game), pack_bytes_(pack_bytes) {}

  // Makes every texture; without a started layer nothing is made.
  void CreateAll();

  // Texture indices, -1 when the resource or frame does not exist, has no
  // image, or its texture could not be made. kDrawn may lie on a page;
  // kOwn is the image's own texture (sprite_get_texture and its kind).
  enum class Use { kDrawn, kOwn };
  int Sprite(int32_t sprite, int32_t frame, Use use = Use::kDrawn);
  int Background(int32_t background, Use use = Use::kDrawn);
  int Font(int32_t font);
  // The texture to draw a part of an image from: the drawn one, or the own
  // one when the part reaches outside the image (whose edges then clamp).
  int SpritePart(int32_t sprite, int32_t frame, const RPart& part);
  int BackgroundPart(int32_t background, const RPart& part);

  // Frees the textures of a resource that changed or was deleted; its next
  // drawing makes them again from what it holds then.
  void ForgetSprite(int32_t sprite) { Forget(sprites_, sprite); }
  void ForgetBackground(int32_t background) { Forget(backgrounds_, background); }
  void ForgetFont(int32_t font) { Forget(fonts_, font); }

 private:
  // One texture list per resource; `made` says whether it was tried.
  struct Entry {
    bool made = false;
    std::vector<int> textures;
    std::vector<int> own;  // by frame, made when asked for; kNotMade before
  };
  static constexpr int kNotMade = -2;
  // The own texture of an entry's frame (the drawn one where that is not
  // on a page), made from `image` when first asked for.
  int Own(Entry& entry, size_t frame, const data::TBitmap32& image);
  Entry* Slot(std::vector<Entry>& entries, int32_t index, int32_t count);
  void Forget(std::vector<Entry>& entries, int32_t index);
  void MakeSprite(int32_t sprite, Entry& entry);
  void MakeBackground(int32_t background, Entry& entry);
  void MakeFont(int32_t font, Entry& entry);
  // The texture of a sprite frame or background image, -1 for none; packs
  // a large image.
  int MakeImage(data::TBitmap32& image);

  CGraphics& graphics_;
  data::CGameData& game_;
  size_t pack_bytes_;
  std::vector<Entry> sprites_, backgrounds_, fonts_;
};

}  // namespace brixel::graphics
