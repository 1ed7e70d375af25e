// Function_Resource, sprites and backgrounds: read, changed, added from image
// files, made from the screen and from surfaces, copied, deleted and saved
// while the game runs (see Resource_Runtime.h and docs/runtime-resources.md).
//
// A sprite made here is what a loaded sprite of the same pictures would be:
// frames of one size, masks generated from them (precise, one mask for all
// frames, automatic box; sprite_collision_mask chooses others), and its
// bounding box the union of the masks' boxes. Textures are made again the
// next time a changed image is drawn.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "code/Function_Main.h"
#include "data/Sprite_File.h"
#include "data/Sprite_Mask.h"
#include "data/Support_Image.h"
#include "data/Support_Stream.h"
#include "graphics/Graphics_Drawing.h"
#include "platform/Platform_ReadFile.h"
#include "platform/Platform_StreamFile.h"
#include "platform/Platform_WriteFile.h"
#include "system/File_Name.h"
#include "system/Secure_Mode.h"
#include "world/Resource_Runtime.h"

namespace brixel::graphics {

namespace {

namespace fs = std::filesystem;

// The file a game names for reading, resolved as every file function
// resolves game file names (system/File_Name.h); nothing, after "File does
// not exist.", when there is none.
std::optional<std::string> FileToRead(const code::RFunctionCall& call, const std::string& name) {
  // Game names are resolved for reading; an empty result, a directory or a missing file all give
  // the same error, and the error_code form keeps filesystem errors from throwing.
  const fs::path path = system::ResolveGamePath(name, system::PathUse::kRead);
  std::error_code ec;
  if (!path.empty() && fs::is_regular_file(path, ec)) return path.string();
  call.Error("File does not exist.");
  return std::nullopt;
}

// The file a game names for writing; nothing, after the message, when
// secure mode refuses it (system/Secure_Mode.h) or the name is empty.
std::optional<std::string> FileToWrite(const code::RFunctionCall& call, const std::string& name) {
  std::optional<fs::path> path = system::WritePath(call, name);
  if (!path) return std::nullopt;
  // An empty path gets through WritePath, so its own message is given here.
  if (path->empty()) {
    call.Error("Cannot write a file without a name.");
    return std::nullopt;
  }
  return path->string();
}

using code::RFunctionCall;
using code::RValue;
using data::CBackground;
using data::CGameData;
using data::CSprite;
using data::TBitmap32;
using world::CWorld;
using world::Existing;
using world::WorldOf;

constexpr int32_t kLargestSide = data::kLargestImageSide;

// Boolean arguments are reals: true from 0.5 up.
bool Flag(const RFunctionCall& call, int32_t i) { return call.Real(i) >= 0.5; }

// --- After a change -------------------------------------------------------------------

void SpriteChanged(CWorld& world, int32_t sprite) {
  // Instance boxes are refreshed on every sprite change, with or without a drawing; textures are
  // forgotten only when there is one.
  if (world.drawing) world.drawing->textures.ForgetSprite(sprite);
  world::RefreshInstanceBoxes(world);
}

// Unlike SpriteChanged, no instance boxes are refreshed.
void BackgroundChanged(CWorld& world, int32_t background) {
  if (world.drawing) world.drawing->textures.ForgetBackground(background);
}

// Masks with the options a sprite keeps when nothing else was chosen: precise,
// shared by all frames unless the sprite had separate ones.
void DefaultMasks(CSprite& sprite) {
  // All other options keep MaskOptions' defaults, so choices made earlier with
  // sprite_collision_mask, apart from separate masks, are not carried over.
  data::MaskOptions options;
  options.separate_masks = sprite.separate_masks;
  data::GenerateMasks(sprite, options);
}

std::unique_ptr<CSprite> MakeSprite(std::vector<TBitmap32> frames, int32_t xorig, int32_t yorig) {
  auto sprite = std::make_unique<CSprite>();
  sprite->frames = std::move(frames);
  sprite->x_origin = xorig;
  sprite->y_origin = yorig;
  // Masks are made at once, so the new sprite's bounding box is set before it is stored.
  DefaultMasks(*sprite);
  return sprite;
}

void Prepare(TBitmap32& image, bool remove_background, bool smooth) {
  if (remove_background) data::RemoveBackground(image);
  if (smooth) data::SmoothEdges(image);
}

// --- Pictures from files, the screen and surfaces ---------------------------------------


// The frames of an image file: an animated GIF's own frames, else the
// picture split into `count` frames side by side.
std::optional<std::vector<TBitmap32>> FramesFromFile(const RFunctionCall& call, const std::string& name,
                                                     int32_t count, bool remove_background, bool smooth) {
  std::optional<std::string> path = FileToRead(call, name);
  if (!path) return std::nullopt;
  std::string why;
  // The read is capped at kLargestImageFileBytes; why collects the reason from either the read or
  // the decode, and both failures share one message.
  std::optional<std::vector<uint8_t>> bytes = platform::ReadRegularFile(*path, why, data::kLargestImageFileBytes);
  std::optional<std::vector<TBitmap32>> frames;
  if (bytes) frames = data::DecodeImageFrames(*bytes, &why);
  if (!frames) {
    call.Error("Cannot load the image " + name + ": " + why + ".");
    return std::nullopt;
  }
  // The count applies only to a single picture; an animated GIF keeps its own frames and the count
  // is not checked. A 64-pixel-wide strip takes counts 1 to 64, so 0 or 65 fails.
  if (frames->size() == 1) {
    const TBitmap32 strip = std::move(frames->front());
    if (count < 1 || count > strip.width) {
      call.Error("The number of images must be between 1 and the width of the image.");
      return std::nullopt;
    }
    *frames = data::SplitStrip(strip, count);
  }
  // Every frame, from a GIF or a strip, gets the same preparation.
  for (TBitmap32& frame : *frames) Prepare(frame, remove_background, smooth);
  return frames;
}

bool SizeAllowed(const RFunctionCall& call, int32_t w, int32_t h) {
  // Both sides must lie in 1 … kLargestSide, ends included.
  if (w >= 1 && h >= 1 && w <= kLargestSide && h <= kLargestSide) return true;
  call.Error("The size of an image must be between 1 and " + std::to_string(kLargestSide) + " pixels.");
  return false;
}

// A part of the drawn screen, opaque.
std::optional<TBitmap32> FromScreen(const RFunctionCall& call, CWorld& world, int32_t first, bool remove_background,
                                    bool smooth) {
  const int32_t x = call.Int(first), y = call.Int(first + 1), w = call.Int(first + 2), h = call.Int(first + 3);
  // Without a drawing there is no screen to read, and nothing is reported.
  if (!SizeAllowed(call, w, h) || !world.drawing) return std::nullopt;
  std::optional<TBitmap32> image = world.drawing->graphics.ReadScreen(x, y, w, h);
  if (!image) {
    call.Error("The part of the screen to copy is empty.");
    return std::nullopt;
  }
  // Pixels are four bytes with alpha last, so every fourth byte from index 3 is set to 255.
  for (size_t i = 3; i < image->pixels.size(); i += 4) image->pixels[i] = 255;
  Prepare(*image, remove_background, smooth);
  return image;
}

// A part of a surface (id, x, y, w, h from argument `first` on), with its alpha.
std::optional<TBitmap32> FromSurface(const RFunctionCall& call, CWorld& world, int32_t first, bool remove_background,
                                     bool smooth) {
  const int32_t id = call.Int(first), x = call.Int(first + 1), y = call.Int(first + 2), w = call.Int(first + 3),
                h = call.Int(first + 4);
  // Checks run drawing, surface, then size, so a missing surface is reported even when the size is
  // bad too.
  if (!world.drawing) return std::nullopt;
  CGraphics& graphics = world.drawing->graphics;
  if (!graphics.SurfaceExists(id)) {
    call.Error("Trying to use non-existing surface.");
    return std::nullopt;
  }
  if (!SizeAllowed(call, w, h)) return std::nullopt;
  std::optional<TBitmap32> image = graphics.SurfaceRead(id, x, y, w, h);
  if (!image) {
    call.Error("The part of the surface to copy is empty.");
    return std::nullopt;
  }
  Prepare(*image, remove_background, smooth);
  return image;
}

bool WriteFile(const RFunctionCall& call, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::optional<std::string> path = FileToWrite(call, name);
  if (!path) return false;
  // The old file stays until the new one is complete.
  std::string reason;
  // The reason from ReplaceFile is not shown; the message names only the file.
  if (!platform::ReplaceFile(*path, bytes, reason)) {
    call.Error("Cannot write the file " + name + ".");
    return false;
  }
  return true;
}

// --- Sprites: queries --------------------------------------------------------------------

template <class Get>
void SpriteProperty(RFunctionCall& call, Get get) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  // Results are numbers; nothing is set when there is no world or no such sprite.
  if (const CSprite* sprite = Existing(call, world->game.sprites, 0, "sprite")) call.result = get(*sprite);
}

void SpriteGetNumber(RFunctionCall& call) {
  SpriteProperty(call, [](const CSprite& s) { return static_cast<double>(s.frames.size()); });
}
void SpriteGetWidth(RFunctionCall& call) {
  SpriteProperty(call, [](const CSprite& s) { return static_cast<double>(s.Width()); });
}
void SpriteGetHeight(RFunctionCall& call) {
  SpriteProperty(call, [](const CSprite& s) { return static_cast<double>(s.Height()); });
}
void SpriteGetXOffset(RFunctionCall& call) {
  SpriteProperty(call, [](const CSprite& s) { return static_cast<double>(s.x_origin); });
}
void SpriteGetYOffset(RFunctionCall& call) {
  SpriteProperty(call, [](const CSprite& s) { return static_cast<double>(s.y_origin); });
}
void SpriteGetBboxLeft(RFunctionCall& call) {
  SpriteProperty(call, [](const CSprite& s) { return static_cast<double>(s.bounding_box.left); });
}
void SpriteGetBboxRight(RFunctionCall& call) {
  SpriteProperty(call, [](const CSprite& s) { return static_cast<double>(s.bounding_box.right); });
}
void SpriteGetBboxTop(RFunctionCall& call) {
  SpriteProperty(call, [](const CSprite& s) { return static_cast<double>(s.bounding_box.top); });
}
void SpriteGetBboxBottom(RFunctionCall& call) {
  SpriteProperty(call, [](const CSprite& s) { return static_cast<double>(s.bounding_box.bottom); });
}

// --- Sprites: changes --------------------------------------------------------------------

// The sprite of argument 0 for a change, with the world it belongs to.
CSprite* SpriteToChange(const RFunctionCall& call, CWorld*& world) {
  world = WorldOf(call);
  // world is set even when the sprite is missing; callers use it only once a sprite came back.
  return world ? Existing(call, world->game.sprites, 0, "sprite") : nullptr;
}

void SpriteSetOffset(RFunctionCall& call) {
  CWorld* world = nullptr;
  CSprite* sprite = SpriteToChange(call, world);
  if (!sprite) return;
  // Moving the origin moves where instances' boxes lie, hence the refresh below.
  sprite->x_origin = call.Int(1);
  sprite->y_origin = call.Int(2);
  world::RefreshInstanceBoxes(*world);  // the textures stay as they are
}

// Frame i takes its alpha from frame i of the other sprite (its frames
// repeated when it has fewer).
void SpriteSetAlphaFromSprite(RFunctionCall& call) {
  CWorld* world = nullptr;
  CSprite* sprite = SpriteToChange(call, world);
  // The source is looked up only when the target exists, so a bad target gives one error, not two.
  CSprite* source = sprite ? Existing(call, world->game.sprites, 1, "sprite") : nullptr;
  // A source with no frames changes nothing and reports nothing.
  if (!source || source->frames.empty()) return;
  sprite->Unpack();
  source->Unpack();
  const std::vector<TBitmap32> alpha = source->frames;  // the sprite may be its own source
  // Example: a target with 5 frames and a source with 2 takes alpha from source frames 0, 1, 0, 1,
  // 0.
  for (size_t i = 0; i < sprite->frames.size(); ++i) data::AlphaFromImage(sprite->frames[i], alpha[i % alpha.size()]);
  SpriteChanged(*world, call.Int(0));
}

void SpriteCollisionMask(RFunctionCall& call) {
  CWorld* world = nullptr;
  CSprite* sprite = SpriteToChange(call, world);
  if (!sprite) return;
  // Arguments: 1 separate masks, 2 box kind, 3 to 6 a manual box, 7 shape, 8 alpha tolerance.
  const int32_t box_kind = call.Int(2), shape = call.Int(7);
  // Validation comes before any change, so an unknown kind leaves the sprite as it was.
  if (box_kind < 0 || box_kind > 2 || shape < 0 || shape > 3) {
    call.Error("Unknown kind of collision mask or bounding box.");
    return;
  }
  data::MaskOptions options;
  options.separate_masks = Flag(call, 1);
  options.box_kind = static_cast<data::BoxKind>(box_kind);
  options.manual_box = {call.Int(3), call.Int(4), call.Int(5), call.Int(6)};
  options.shape = static_cast<data::MaskShape>(shape);
  // Tolerance is kept to 0 … 255: 300 becomes 255, -4 becomes 0.
  options.alpha_tolerance = std::clamp(call.Int(8), 0, 255);
  sprite->Unpack();
  data::GenerateMasks(*sprite, options);
  SpriteChanged(*world, call.Int(0));
}

// The sprite or background in a sprite file (".kvspr") or background file
// (".kvbck"), read by `read`; nothing after "Cannot load the KIND file NAME.".
template <class T>
std::unique_ptr<T> FromResourceFile(const RFunctionCall& call, const std::string& name, const char* kind,
                                    bool (*read)(data::CStream&, T&)) {
  std::optional<std::string> path = FileToRead(call, name);
  if (!path) return nullptr;
  // The resource is made before reading; any exception from opening the stream or from read gives
  // the same error as read returning false.
  auto resource = std::make_unique<T>();
  try {
    data::CStream file = platform::StreamFromFile(*path, data::kLargestImageFileBytes);
    if (read(file, *resource)) return resource;
  } catch (const std::exception&) {
  }
  call.Error(std::string("Cannot load the ") + kind + " file " + name + ".");
  return nullptr;
}

std::unique_ptr<CSprite> SpriteFromFile(const RFunctionCall& call, const std::string& name) {
  return FromResourceFile<CSprite>(call, name, "sprite", data::ReadSpriteFile);
}

// (fname, imgnumb, removeback, smooth, xorig, yorig) from argument `first`.
std::unique_ptr<CSprite> SpriteFromArguments(const RFunctionCall& call, int32_t first) {
  const std::string& name = call.Str(first);
  // A sprite file name takes the file path; the other arguments are then ignored.
  if (data::IsSpriteFileName(name)) return SpriteFromFile(call, name);
  // Arguments after the name: first+1 frame count, +2 and +3 the flags, +4 and +5 the origin.
  auto frames = FramesFromFile(call, name, call.Int(first + 1), Flag(call, first + 2), Flag(call, first + 3));
  if (!frames) return nullptr;
  return MakeSprite(std::move(*frames), call.Int(first + 4), call.Int(first + 5));
}

template <class Make>
void AddSprite(RFunctionCall& call, Make make) {
  world::AddMade<&CGameData::sprites>(call, "sprite", make);
}

template <class Make>
void ReplaceSprite(RFunctionCall& call, Make make) {
  // The change is announced only when the replacement was made; argument 0 is the sprite's index.
  if (world::ReplaceMade<&CGameData::sprites>(call, "sprite", make)) SpriteChanged(*WorldOf(call), call.Int(0));
}

std::unique_ptr<CSprite> OneFrameSprite(std::optional<TBitmap32> image, int32_t xorig, int32_t yorig) {
  if (!image) return nullptr;
  std::vector<TBitmap32> frames;
  frames.push_back(std::move(*image));
  return MakeSprite(std::move(frames), xorig, yorig);
}

// Adding reads from argument 0; replacing reads from 1, after the sprite index.
void SpriteAdd(RFunctionCall& call) {
  AddSprite(call, [&](CWorld&) { return SpriteFromArguments(call, 0); });
}
void SpriteReplace(RFunctionCall& call) {
  ReplaceSprite(call, [&](CWorld&) { return SpriteFromArguments(call, 1); });
}
void SpriteAddSprite(RFunctionCall& call) {
  AddSprite(call, [&](CWorld&) { return SpriteFromFile(call, call.Str(0)); });
}
void SpriteReplaceSprite(RFunctionCall& call) {
  ReplaceSprite(call, [&](CWorld&) { return SpriteFromFile(call, call.Str(1)); });
}

// (x, y, w, h, removeback, smooth, xorig, yorig)
void SpriteCreateFromScreen(RFunctionCall& call) {
  AddSprite(call, [&](CWorld& world) {
    return OneFrameSprite(FromScreen(call, world, 0, Flag(call, 4), Flag(call, 5)), call.Int(6), call.Int(7));
  });
}

// (id, x, y, w, h, removeback, smooth, xorig, yorig)
void SpriteCreateFromSurface(RFunctionCall& call) {
  AddSprite(call, [&](CWorld& world) {
    return OneFrameSprite(FromSurface(call, world, 0, Flag(call, 5), Flag(call, 6)), call.Int(7), call.Int(8));
  });
}

// One more frame, stretched to the sprite's size (a sprite without frames
// takes the picture's).
void AppendFrame(CWorld& world, int32_t index, CSprite& sprite, const TBitmap32& image) {
  sprite.Unpack();
  // The first frame sets the sprite's size; later ones are stretched to it, e.g. a 20×10 picture
  // added to a 32×32 sprite becomes 32×32.
  if (sprite.frames.empty()) sprite.frames.push_back(image);
  else sprite.frames.push_back(data::Stretch(image, sprite.Width(), sprite.Height()));
  // Masks for all frames are made again with the default options.
  DefaultMasks(sprite);
  SpriteChanged(world, index);
}

// (ind, x, y, w, h, removeback, smooth)
void SpriteAddFromScreen(RFunctionCall& call) {
  CWorld* world = nullptr;
  CSprite* sprite = SpriteToChange(call, world);
  if (!sprite) return;
  if (std::optional<TBitmap32> image = FromScreen(call, *world, 1, Flag(call, 5), Flag(call, 6)))
    AppendFrame(*world, call.Int(0), *sprite, *image);
}

// (ind, id, x, y, w, h, removeback, smooth)
void SpriteAddFromSurface(RFunctionCall& call) {
  CWorld* world = nullptr;
  CSprite* sprite = SpriteToChange(call, world);
  if (!sprite) return;
  if (std::optional<TBitmap32> image = FromSurface(call, *world, 1, Flag(call, 6), Flag(call, 7)))
    AppendFrame(*world, call.Int(0), *sprite, *image);
}

// The frames of the second sprite, stretched to the first's size, follow the first's.
void SpriteMerge(RFunctionCall& call) {
  CWorld* world = nullptr;
  CSprite* sprite = SpriteToChange(call, world);
  CSprite* source = sprite ? Existing(call, world->game.sprites, 1, "sprite") : nullptr;
  if (!source) return;
  sprite->Unpack();
  source->Unpack();
  // A copy, since a sprite merged with itself would otherwise grow the vector being walked.
  const std::vector<TBitmap32> added = source->frames;
  // An empty target keeps the first added frame's size, and later added frames are stretched to
  // that size.
  for (const TBitmap32& frame : added)
    sprite->frames.push_back(sprite->frames.empty() ? frame : data::Stretch(frame, sprite->Width(), sprite->Height()));
  // Masks are remade with the defaults, as in AppendFrame.
  DefaultMasks(*sprite);
  SpriteChanged(*world, call.Int(0));
}

// (ind, subimg, fname): one frame; the image index is wrapped to the frames.
void SpriteSave(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  CSprite* sprite = Existing(call, world->game.sprites, 0, "sprite");
  if (!sprite) return;
  if (sprite->frames.empty()) {
    call.Error("The sprite has no images to save.");
    return;
  }
  const int64_t count = static_cast<int64_t>(sprite->frames.size());
  // floor, then a remainder kept non-negative: with 3 frames, -1 gives 2, 4.7 gives 1 and 3 gives
  // 0.
  const int64_t frame = ((static_cast<int64_t>(std::floor(call.Real(1))) % count) + count) % count;
  TBitmap32& image = sprite->frames[static_cast<size_t>(frame)];
  // Only the chosen frame is unpacked.
  image.Unpack();
  // The file name goes both to the encoder and to the writer.
  WriteFile(call, call.Str(2), data::EncodeImageForName(image, call.Str(2)));
}

void SpriteSaveStrip(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  CSprite* sprite = Existing(call, world->game.sprites, 0, "sprite");
  if (!sprite) return;
  if (sprite->frames.empty()) {
    call.Error("The sprite has no images to save.");
    return;
  }
  // Every frame is unpacked, since all are joined into one strip.
  sprite->Unpack();
  WriteFile(call, call.Str(1), data::EncodeImageForName(data::JoinStrip(sprite->frames), call.Str(1)));
}

// --- Backgrounds ---------------------------------------------------------------------------


template <class Get>
void BackgroundProperty(RFunctionCall& call, Get get) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  if (const CBackground* back = Existing(call, world->game.backgrounds, 0, "background")) call.result = get(*back);
}
void BackgroundGetWidth(RFunctionCall& call) {
  BackgroundProperty(call, [](const CBackground& b) { return static_cast<double>(b.image.width); });
}
void BackgroundGetHeight(RFunctionCall& call) {
  BackgroundProperty(call, [](const CBackground& b) { return static_cast<double>(b.image.height); });
}

CBackground* BackgroundToChange(const RFunctionCall& call, CWorld*& world) {
  world = WorldOf(call);
  // As SpriteToChange, for backgrounds.
  return world ? Existing(call, world->game.backgrounds, 0, "background") : nullptr;
}

void BackgroundSetAlphaFromBackground(RFunctionCall& call) {
  CWorld* world = nullptr;
  CBackground* back = BackgroundToChange(call, world);
  // As with sprites, a missing target stops the lookup of the source.
  CBackground* source = back ? Existing(call, world->game.backgrounds, 1, "background") : nullptr;
  if (!source) return;
  back->image.Unpack();
  source->image.Unpack();
  // A copy, since a background may take its alpha from itself.
  const TBitmap32 alpha = source->image;
  data::AlphaFromImage(back->image, alpha);
  BackgroundChanged(*world, call.Int(0));
}

template <class Make>
void AddBackground(RFunctionCall& call, Make make) {
  world::AddMade<&CGameData::backgrounds>(call, "background", make);
}

template <class Make>
void ReplaceBackground(RFunctionCall& call, Make make) {
  if (world::ReplaceMade<&CGameData::backgrounds>(call, "background", make))
    BackgroundChanged(*WorldOf(call), call.Int(0));
}

std::unique_ptr<CBackground> BackgroundOf(std::optional<TBitmap32> image) {
  if (!image) return nullptr;
  auto back = std::make_unique<CBackground>();
  back->image = std::move(*image);
  return back;
}

// (x, y, w, h, removeback, smooth)
void BackgroundCreateFromScreen(RFunctionCall& call) {
  AddBackground(call, [&](CWorld& world) { return BackgroundOf(FromScreen(call, world, 0, Flag(call, 4), Flag(call, 5))); });
}

// (id, x, y, w, h, removeback, smooth)
void BackgroundCreateFromSurface(RFunctionCall& call) {
  AddBackground(call,
                [&](CWorld& world) { return BackgroundOf(FromSurface(call, world, 0, Flag(call, 5), Flag(call, 6))); });
}

// Arguments 0 and 1 are width and height, 2 the fill.
void BackgroundCreateColor(RFunctionCall& call) {
  AddBackground(call, [&](CWorld&) {
    // The size check runs inside the maker, so a bad size ends as a null background with its
    // message already given.
    const bool sized = SizeAllowed(call, call.Int(0), call.Int(1));
    return BackgroundOf(sized ? std::optional(data::FilledImage(call.Int(0), call.Int(1), call.Int(2))) : std::nullopt);
  });
}

void BackgroundCreateGradient(RFunctionCall& call) {
  AddBackground(call, [&](CWorld&) {
    if (!SizeAllowed(call, call.Int(0), call.Int(1))) return std::unique_ptr<CBackground>();
    // Arguments 2 to 4 go to GradientImage as given.
    return BackgroundOf(data::GradientImage(call.Int(0), call.Int(1), call.Int(2), call.Int(3), call.Int(4)));
  });
}

std::unique_ptr<CBackground> BackgroundFromFile(const RFunctionCall& call, const std::string& name) {
  return FromResourceFile<CBackground>(call, name, "background", data::ReadBackgroundFile);
}

// (fname, removeback, smooth) from argument `first`; the first frame of an
// animated GIF.
std::unique_ptr<CBackground> BackgroundFromArguments(const RFunctionCall& call, int32_t first) {
  const std::string& name = call.Str(first);
  if (data::IsBackgroundFileName(name)) return BackgroundFromFile(call, name);
  // A count of 1 keeps a still picture whole; an animated GIF gives all its frames and only the
  // first is kept.
  auto frames = FramesFromFile(call, name, 1, Flag(call, first + 1), Flag(call, first + 2));
  if (!frames) return nullptr;
  auto back = std::make_unique<CBackground>();
  back->image = std::move(frames->front());
  return back;
}

void BackgroundAdd(RFunctionCall& call) {
  AddBackground(call, [&](CWorld&) { return BackgroundFromArguments(call, 0); });
}
void BackgroundReplace(RFunctionCall& call) {
  ReplaceBackground(call, [&](CWorld&) { return BackgroundFromArguments(call, 1); });
}
void BackgroundAddBackground(RFunctionCall& call) {
  AddBackground(call, [&](CWorld&) { return BackgroundFromFile(call, call.Str(0)); });
}
void BackgroundReplaceBackground(RFunctionCall& call) {
  ReplaceBackground(call, [&](CWorld&) { return BackgroundFromFile(call, call.Str(1)); });
}

void BackgroundSave(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  CBackground* back = Existing(call, world->game.backgrounds, 0, "background");
  if (!back) return;
  // An empty image is refused before unpacking and writing.
  if (back->image.Empty()) {
    call.Error("The background has no image to save.");
    return;
  }
  back->image.Unpack();
  WriteFile(call, call.Str(1), data::EncodeImageForName(back->image, call.Str(1)));
}

// Name lookups share one handler; delete and assign are given SpriteChanged or BackgroundChanged,
// duplicate neither.
constexpr code::RFunctionHandler kHandlers[] = {
    {"sprite_name", world::ResourceName<&CGameData::sprites>},
    {"sprite_exists", world::ResourceExists<&CGameData::sprites>},
    {"sprite_get_name", world::ResourceName<&CGameData::sprites>},
    {"sprite_get_number", SpriteGetNumber},
    {"sprite_get_width", SpriteGetWidth},
    {"sprite_get_height", SpriteGetHeight},
    {"sprite_get_xoffset", SpriteGetXOffset},
    {"sprite_get_yoffset", SpriteGetYOffset},
    {"sprite_get_bbox_left", SpriteGetBboxLeft},
    {"sprite_get_bbox_right", SpriteGetBboxRight},
    {"sprite_get_bbox_top", SpriteGetBboxTop},
    {"sprite_get_bbox_bottom", SpriteGetBboxBottom},
    {"sprite_set_offset", SpriteSetOffset},
    {"sprite_set_alpha_from_sprite", SpriteSetAlphaFromSprite},
    {"sprite_create_from_screen", SpriteCreateFromScreen},
    {"sprite_add_from_screen", SpriteAddFromScreen},
    {"sprite_create_from_surface", SpriteCreateFromSurface},
    {"sprite_add_from_surface", SpriteAddFromSurface},
    {"sprite_add", SpriteAdd},
    {"sprite_replace", SpriteReplace},
    {"sprite_add_sprite", SpriteAddSprite},
    {"sprite_replace_sprite", SpriteReplaceSprite},
    {"sprite_delete", world::DeleteHandler<&CGameData::sprites, SpriteChanged>},
    {"sprite_duplicate", world::DuplicateHandler<&CGameData::sprites, world::kSpriteKind>},
    {"sprite_assign", world::AssignHandler<&CGameData::sprites, world::kSpriteKind, SpriteChanged>},
    {"sprite_merge", SpriteMerge},
    {"sprite_save", SpriteSave},
    {"sprite_save_strip", SpriteSaveStrip},
    {"sprite_collision_mask", SpriteCollisionMask},
    {"background_name", world::ResourceName<&CGameData::backgrounds>},
    {"background_exists", world::ResourceExists<&CGameData::backgrounds>},
    {"background_get_name", world::ResourceName<&CGameData::backgrounds>},
    {"background_get_width", BackgroundGetWidth},
    {"background_get_height", BackgroundGetHeight},
    {"background_set_alpha_from_background", BackgroundSetAlphaFromBackground},
    {"background_create_from_screen", BackgroundCreateFromScreen},
    {"background_create_from_surface", BackgroundCreateFromSurface},
    {"background_create_color", BackgroundCreateColor},
    {"background_create_gradient", BackgroundCreateGradient},
    {"background_add", BackgroundAdd},
    {"background_replace", BackgroundReplace},
    {"background_add_background", BackgroundAddBackground},
    {"background_replace_background", BackgroundReplaceBackground},
    {"background_delete", world::DeleteHandler<&CGameData::backgrounds, BackgroundChanged>},
    {"background_duplicate", world::DuplicateHandler<&CGameData::backgrounds, world::kBackgroundKind>},
    {"background_assign", world::AssignHandler<&CGameData::backgrounds, world::kBackgroundKind, BackgroundChanged>},
    {"background_save", BackgroundSave},
};

}  // namespace

}  // namespace brixel::graphics

namespace brixel::code {
// Exposes this table as a span over the constant array.
std::span<const RFunctionHandler> ResourceImageHandlers() { return graphics::kHandlers; }
}  // namespace brixel::code
