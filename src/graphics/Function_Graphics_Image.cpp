// Sprites, backgrounds and surfaces drawn as images: plain, with scale,
// rotation, colour and alpha, stretched into a box, a part of them, a part
// with four corner colours, and tiled over the room. The three families take
// the same arguments after the image's own (sprite and frame, background, or
// surface), so each way of drawing is written once.
#include <algorithm>
#include <cmath>
#include <optional>

#include "graphics/Function_Graphics_Internal.h"

namespace brixel::graphics::detail {

namespace {

// An image to draw: its texture (-1: nothing to draw), size and origin,
// and where to find the texture to draw a part of it from (see
// CResourceTextures::SpritePart); none: the same texture.
struct RImage {
  int texture = -1;
  double width = 0, height = 0;
  double xorigin = 0, yorigin = 0;
  int (*part_texture)(CDrawing&, const RImage&, const RPart&) = nullptr;
  int32_t resource = -1, frame = 0;
};

int SpritePartTexture(CDrawing& d, const RImage& image, const RPart& part) {
  return d.textures.SpritePart(image.resource, image.frame, part);
}

int BackgroundPartTexture(CDrawing& d, const RImage& image, const RPart& part) {
  return d.textures.BackgroundPart(image.resource, part);
}

// Looks up the image the first arguments name. None after reporting that
// it does not exist; `arguments` says how many arguments it takes.
struct ImageKind {
  std::optional<RImage> (*find)(RFunctionCall&, CDrawing&);
  int32_t arguments;
};

std::optional<RImage> FindSprite(RFunctionCall& call, CDrawing& d) {
  const int32_t sprite = call.Int(0);
  const data::CSprite* record = d.world.game.sprites.Get(sprite);
  if (!record) {
    call.Error("Trying to draw non-existing sprite.");
    return std::nullopt;
  }
  const int64_t count = static_cast<int64_t>(record->frames.size());
  if (count == 0) return RImage{};
  const int32_t frame = SpriteFrame(call, 1, count);
  const data::TBitmap32& bitmap = record->frames[static_cast<size_t>(frame)];
  return RImage{d.textures.Sprite(sprite, frame),
                static_cast<double>(bitmap.width),
                static_cast<double>(bitmap.height),
                static_cast<double>(record->x_origin),
                static_cast<double>(record->y_origin),
                SpritePartTexture,
                sprite,
                frame};
}

std::optional<RImage> FindBackground(RFunctionCall& call, CDrawing& d) {
  const int32_t background = call.Int(0);
  const data::CBackground* record = d.world.game.backgrounds.Get(background);
  if (!record) {
    call.Error("Trying to draw non-existing background.");
    return std::nullopt;
  }
  return RImage{d.textures.Background(background),
                static_cast<double>(record->image.width),
                static_cast<double>(record->image.height),
                0,
                0,
                BackgroundPartTexture,
                background,
                0};
}

std::optional<RImage> FindSurface(RFunctionCall& call, CDrawing& d) {
  const int32_t surface = call.Int(0);
  if (!d.graphics.SurfaceExists(surface)) {
    call.Error("Trying to use non-existing surface.");
    return std::nullopt;
  }
  return RImage{d.graphics.SurfaceTexture(surface), static_cast<double>(d.graphics.SurfaceWidth(surface)),
                static_cast<double>(d.graphics.SurfaceHeight(surface))};
}

constexpr ImageKind kSprite{FindSprite, 2};
constexpr ImageKind kBackground{FindBackground, 1};
constexpr ImageKind kSurface{FindSurface, 1};

// The arguments after the image's own.
struct Args {
  const RFunctionCall& call;
  int32_t first;
  double operator[](int32_t i) const { return call.Real(first + i); }
  int32_t Colour(int32_t i) const { return call.Int(first + i); }
};

// Copies of the image, scaled, over the whole room, one of them with its
// origin at (x, y). Copies smaller than a pixel are not drawn, as with
// tiled room backgrounds.
void DrawTiled(CDrawing& d, const RImage& image, RPlacement placement) {
  const world::CLiveRoom* room = d.world.Room();
  if (!room) return;
  const double width = image.width * placement.xscale, height = image.height * placement.yscale;
  const double step_x = std::fabs(width), step_y = std::fabs(height);
  if (!(step_x >= 1) || !(step_y >= 1) || !std::isfinite(placement.x) || !std::isfinite(placement.y)) return;
  // Where each copy's left and top edges lie relative to its position.
  const double left = -image.xorigin * placement.xscale + std::min(width, 0.0);
  const double top = -image.yorigin * placement.yscale + std::min(height, 0.0);
  const double first_x = placement.x + std::floor((-left - placement.x) / step_x) * step_x;
  const double first_y = placement.y + std::floor((-top - placement.y) / step_y) * step_y;
  const RPlacement base = placement;
  for (double x = first_x; x + left < room->settings.width; x += step_x) {
    for (double y = first_y; y + top < room->settings.height; y += step_y) {
      placement = base;
      placement.x = x;
      placement.y = y;
      d.graphics.DrawTextureExt(image.texture, placement);
    }
  }
}

enum class Way { kPlain, kExt, kStretched, kStretchedExt, kPart, kPartExt, kGeneral, kTiled, kTiledExt };

template <const ImageKind& Kind, Way How>
void DrawImage(RFunctionCall& call, CDrawing& d) {
  const std::optional<RImage> found = Kind.find(call, d);
  if (!found || found->texture < 0) return;
  const RImage& image = *found;
  const Args a{call, Kind.arguments};
  RPlacement placement{.x = a[0], .y = a[1], .xorigin = image.xorigin, .yorigin = image.yorigin};
  switch (How) {
    case Way::kPlain:
      d.graphics.DrawTextureExt(image.texture, placement);
      break;
    case Way::kExt:
      placement.xscale = a[2];
      placement.yscale = a[3];
      placement.angle = Radians(a[4]);
      placement.colour = a.Colour(5);
      placement.alpha = a[6];
      d.graphics.DrawTextureExt(image.texture, placement);
      break;
    case Way::kStretched:
    case Way::kStretchedExt: {
      const double w = a[2], h = a[3];
      if (!(w > 0) || !(h > 0) || image.width <= 0 || image.height <= 0) return;
      placement.xorigin = placement.yorigin = 0;
      placement.xscale = w / image.width;
      placement.yscale = h / image.height;
      if (How == Way::kStretchedExt) {
        placement.colour = a.Colour(4);
        placement.alpha = a[5];
      }
      d.graphics.DrawTextureExt(image.texture, placement);
      break;
    }
    case Way::kPart:
    case Way::kPartExt:
    case Way::kGeneral: {
      const RPart part{a[0], a[1], a[2], a[3]};
      const int texture = image.part_texture ? image.part_texture(d, image, part) : image.texture;
      placement = {.x = a[4], .y = a[5]};
      if (How == Way::kPart) {
        d.graphics.DrawTexturePart(texture, part, placement);
        break;
      }
      placement.xscale = a[6];
      placement.yscale = a[7];
      if (How == Way::kPartExt) {
        placement.colour = a.Colour(8);
        placement.alpha = a[9];
        d.graphics.DrawTexturePart(texture, part, placement);
        break;
      }
      placement.angle = Radians(a[8]);
      placement.alpha = a[13];
      d.graphics.DrawTextureGeneral(texture, part, placement,
                                    {a.Colour(9), a.Colour(10), a.Colour(11), a.Colour(12)});
      break;
    }
    case Way::kTiled:
      DrawTiled(d, image, placement);
      break;
    case Way::kTiledExt:
      placement.xscale = a[2];
      placement.yscale = a[3];
      placement.colour = a.Colour(4);
      placement.alpha = a[5];
      DrawTiled(d, image, placement);
      break;
  }
}

#define IMAGE_FAMILY(prefix, kind)                                                         \
  {prefix, Drawn<DrawImage<kind, Way::kPlain>>},                                           \
      {prefix "_ext", Drawn<DrawImage<kind, Way::kExt>>},                                  \
      {prefix "_stretched", Drawn<DrawImage<kind, Way::kStretched>>},                      \
      {prefix "_stretched_ext", Drawn<DrawImage<kind, Way::kStretchedExt>>},               \
      {prefix "_part", Drawn<DrawImage<kind, Way::kPart>>},                                \
      {prefix "_part_ext", Drawn<DrawImage<kind, Way::kPartExt>>},                         \
      {prefix "_general", Drawn<DrawImage<kind, Way::kGeneral>>},                          \
      {prefix "_tiled", Drawn<DrawImage<kind, Way::kTiled>>},                              \
      {prefix "_tiled_ext", Drawn<DrawImage<kind, Way::kTiledExt>>}

constexpr RFunctionHandler kImages[] = {
    IMAGE_FAMILY("draw_sprite", kSprite),
    IMAGE_FAMILY("draw_background", kBackground),
    IMAGE_FAMILY("draw_surface", kSurface),
};

#undef IMAGE_FAMILY

}  // namespace

std::span<const RFunctionHandler> ImageHandlers() { return kImages; }

}  // namespace brixel::graphics::detail
