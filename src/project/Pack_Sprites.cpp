// Sprites and backgrounds in a project.
//
// sprites/N.ini with the frames as sprites/N/0.png, 1.png ... or as one strip
// sprites/N.png cut into "frames" equal parts; origin and mask options in the
// .ini. Masks are generated from the frames, unless "stored_masks" names mask
// images: --dump writes the mask settings that make a game's masks again, or
// where none does the masks themselves, so that any game's masks come back
// unchanged.
// backgrounds/N.png, with an optional backgrounds/N.ini.
#include <algorithm>

#include "data/Sprite_Mask.h"
#include "data/Support_Png.h"
#include "project/Pack_Resources.h"

namespace brixel::project {

namespace {

const std::vector<std::string> kShapes = {"precise", "rectangle", "ellipse", "diamond"};
const std::vector<std::string> kBoxKinds = {"automatic", "full", "manual"};

std::set<int32_t> IndexSet(const IniFile& ini, const std::string& key) {
  std::set<int32_t> out;
  for (double v : NumberList(ini, "", key, 0, 1000000)) out.insert(static_cast<int32_t>(v));
  return out;
}

void SavePng(DumpFiles& files, const fs::path& path, const data::TBitmap32& image) {
  auto png = data::EncodePng(image);
  files.Write(path, std::string(png.begin(), png.end()));
}

std::vector<data::TBitmap32> CutStrip(const ProjectResource& r, const data::TBitmap32& strip, int32_t count) {
  if (count < 1 || strip.width % count != 0)
    r.ini.Fail("", "frames", "the width of " + r.stem + ".png (" + std::to_string(strip.width) +
                                 ") does not split into " + std::to_string(count) + " equal frames");
  const int32_t w = strip.width / count;
  std::vector<data::TBitmap32> frames;
  for (int32_t i = 0; i < count; ++i) {
    data::TBitmap32 frame(w, strip.height);
    for (int32_t y = 0; y < strip.height; ++y)
      std::copy_n(strip.Pixel(i * w, y), static_cast<size_t>(w) * 4, frame.Pixel(0, y));
    frames.push_back(std::move(frame));
  }
  return frames;
}

std::vector<data::TBitmap32> LoadFrames(const ProjectResource& r) {
  const fs::path folder = r.folder / r.stem;
  // Which of two sources would win is a guess: refuse the project instead.
  if (fs::is_directory(folder) && fs::exists(r.Companion(".png")))
    throw ProjectError(r.Companion(".png").string() + ": the frames of sprite " + r.name + " are also in " +
                       folder.string() + "/; keep only one of them");
  if (!fs::is_directory(folder)) {
    const int32_t count = r.ini.Int("", "frames", 1);
    if (count == 0) return {};
    return CutStrip(r, LoadProjectPng(r.Companion(".png")), count);
  }
  int32_t count = 0;
  while (fs::exists(folder / (std::to_string(count) + ".png"))) ++count;
  count = r.ini.Int("", "frames", count);
  const std::set<int32_t> empty = IndexSet(r.ini, "empty_frames");
  std::vector<data::TBitmap32> frames(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i)
    if (!empty.count(i)) frames[i] = LoadProjectPng(folder / (std::to_string(i) + ".png"));
  return frames;
}

data::MaskOptions LoadMaskOptions(const IniFile& ini) {
  data::MaskOptions o;
  o.shape = static_cast<data::MaskShape>(NamedValue(ini, "", "mask", kShapes, 0));
  o.alpha_tolerance = ini.Int("", "tolerance", 0);
  o.separate_masks = ini.Bool("", "separate_masks", false);
  o.box_kind = static_cast<data::BoxKind>(NamedValue(ini, "", "bbox", kBoxKinds, 0));
  if (ini.Has("", "bbox_box")) {
    auto box = NumberList(ini, "", "bbox_box", 4, 4);
    o.manual_box = {static_cast<int32_t>(box[0]), static_cast<int32_t>(box[1]), static_cast<int32_t>(box[2]),
                    static_cast<int32_t>(box[3])};
  } else if (o.box_kind == data::BoxKind::kManual) {
    ini.Fail("", "bbox", "a manual box needs 'bbox_box = left, top, right, bottom'");
  }
  return o;
}

// A mask image: opaque pixels are set bits.
data::TMask MaskFromImage(const data::TBitmap32& image) {
  data::TMask mask(image.width, image.height);
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) mask.Set(x, y, image.Pixel(x, y)[3] >= 128);
  return mask;
}

data::TBitmap32 ImageFromMask(const data::TMask& mask) {
  data::TBitmap32 image(mask.width, mask.height);
  for (int32_t y = 0; y < mask.height; ++y)
    for (int32_t x = 0; x < mask.width; ++x)
      if (mask.At(x, y)) std::fill_n(image.Pixel(x, y), 4, uint8_t{255});
  return image;
}

void LoadStoredMasks(const ProjectResource& r, data::CSprite& sprite) {
  sprite.separate_masks = r.ini.Bool("", "separate_masks", false);
  const size_t count = sprite.frames.empty() ? 0 : sprite.separate_masks ? sprite.frames.size() : 1;
  const std::set<int32_t> empty = IndexSet(r.ini, "empty_masks");
  for (size_t i = 0; i < count; ++i) {
    const std::string key = "mask" + std::to_string(i);
    data::TMask mask;
    if (!empty.count(static_cast<int32_t>(i)))
      mask = MaskFromImage(LoadProjectPng(r.folder / r.stem / (key + ".png")));
    auto box = NumberList(r.ini, "", key + "_box", 4, 4);
    mask.box = {static_cast<int32_t>(box[0]), static_cast<int32_t>(box[1]), static_cast<int32_t>(box[2]),
                static_cast<int32_t>(box[3])};
    sprite.masks.push_back(std::move(mask));
  }
  sprite.ComputeBoundingBox();
}

std::string BoxText(const data::RBox& b) {
  return JoinNumbers({double(b.left), double(b.top), double(b.right), double(b.bottom)});
}

std::unique_ptr<data::CSprite> PackSprite(const ProjectResource& r) {
  auto sprite = std::make_unique<data::CSprite>();
  sprite->x_origin = r.ini.Int("", "origin_x", 0);
  sprite->y_origin = r.ini.Int("", "origin_y", 0);
  sprite->frames = LoadFrames(r);
  if (r.ini.Bool("", "stored_masks", false))
    LoadStoredMasks(r, *sprite);
  else
    data::GenerateMasks(*sprite, LoadMaskOptions(r.ini));
  return sprite;
}

// The tolerances worth trying: none, and the least one that leaves out every
// pixel under a clear bit of a mask (the faintest that a precise mask made
// with a tolerance can have left out).
std::vector<int32_t> CandidateTolerances(const data::CSprite& sprite) {
  int32_t strongest_left_out = 0;
  for (size_t f = 0; f < sprite.frames.size(); ++f) {
    const data::TBitmap32& frame = sprite.frames[f];
    const size_t m = sprite.separate_masks ? f : 0;
    if (m >= sprite.masks.size()) break;
    const data::TMask& mask = sprite.masks[m];
    if (frame.width != mask.width || frame.height != mask.height || !mask.HasAllBits()) continue;
    for (int32_t y = 0; y < mask.height; ++y)
      for (int32_t x = 0; x < mask.width; ++x)
        if (!mask.At(x, y)) strongest_left_out = std::max<int32_t>(strongest_left_out, frame.Pixel(x, y)[3]);
  }
  std::vector<int32_t> tolerances = {0};
  if (strongest_left_out > 0 && strongest_left_out < 255) tolerances.push_back(strongest_left_out);
  return tolerances;
}

// Mask settings that make exactly the masks the sprite carries from its
// frames, as packing the dumped project will; nothing when none does.
std::optional<data::MaskOptions> OptionsThatMakeTheMasks(const data::CSprite& sprite) {
  std::vector<data::BoxKind> boxes = {data::BoxKind::kAutomatic, data::BoxKind::kFullImage};
  if (!sprite.masks.empty()) boxes.push_back(data::BoxKind::kManual);
  const std::vector<int32_t> tolerances = CandidateTolerances(sprite);
  data::CSprite made;
  made.frames = sprite.frames;
  for (data::BoxKind box : boxes)
    for (int32_t shape = 0; shape < static_cast<int32_t>(kShapes.size()); ++shape)
      for (int32_t tolerance : tolerances) {
        data::MaskOptions options;
        options.shape = static_cast<data::MaskShape>(shape);
        options.alpha_tolerance = tolerance;
        options.separate_masks = sprite.separate_masks;
        options.box_kind = box;
        if (box == data::BoxKind::kManual) options.manual_box = sprite.masks[0].box;
        data::GenerateMasks(made, options);
        if (made.masks == sprite.masks && made.bounding_box == sprite.bounding_box) return options;
      }
  return std::nullopt;
}

// Only the settings that differ from the defaults.
void DumpMaskOptions(IniWriter& ini, const data::MaskOptions& o) {
  const data::MaskOptions defaults;
  if (o.shape != defaults.shape) ini.Set("mask", kShapes[static_cast<size_t>(o.shape)]);
  ini.SetIfChanged("tolerance", o.alpha_tolerance, defaults.alpha_tolerance);
  ini.SetIfChanged("separate_masks", o.separate_masks, defaults.separate_masks);
  if (o.box_kind != defaults.box_kind) ini.Set("bbox", kBoxKinds[static_cast<size_t>(o.box_kind)]);
  if (o.box_kind == data::BoxKind::kManual) ini.Set("bbox_box", BoxText(o.manual_box));
}

void DumpStoredMasks(const data::CSprite& sprite, DumpTarget& t) {
  t.ini.Comment("The game's masks are not those the frames make with any mask settings: they are kept");
  t.ini.Comment("as images, and an edited frame keeps them until stored_masks is taken out.");
  t.ini.Set("stored_masks", true);
  t.ini.Set("separate_masks", sprite.separate_masks);
  std::vector<double> empty_masks;
  for (size_t i = 0; i < sprite.masks.size(); ++i) {
    const std::string key = "mask" + std::to_string(i);
    t.ini.Set(key + "_box", BoxText(sprite.masks[i].box));
    if (sprite.masks[i].width <= 0 || sprite.masks[i].height <= 0)
      empty_masks.push_back(static_cast<double>(i));
    else
      SavePng(t.files, t.folder / t.stem / (key + ".png"), ImageFromMask(sprite.masks[i]));
  }
  if (!empty_masks.empty()) t.ini.Set("empty_masks", JoinNumbers(empty_masks));
}

// The frames go to STEM/0.png, 1.png ...; the masks are left to the packer
// when it makes the same ones from the frames, and kept as images otherwise.
void DumpSprite(const data::CSprite& sprite, DumpTarget& t) {
  if (sprite.x_origin != 0) t.ini.Set("origin_x", sprite.x_origin);
  if (sprite.y_origin != 0) t.ini.Set("origin_y", sprite.y_origin);
  std::vector<double> empty_frames;
  for (size_t i = 0; i < sprite.frames.size(); ++i) {
    if (sprite.frames[i].Empty())
      empty_frames.push_back(static_cast<double>(i));
    else
      SavePng(t.files, t.folder / t.stem / (std::to_string(i) + ".png"), sprite.frames[i]);
  }
  // Without empty frames the count is that of the frame files.
  if (!empty_frames.empty()) {
    t.ini.Set("frames", static_cast<int32_t>(sprite.frames.size()));
    t.ini.Set("empty_frames", JoinNumbers(empty_frames));
  }
  if (const std::optional<data::MaskOptions> options = OptionsThatMakeTheMasks(sprite))
    DumpMaskOptions(t.ini, *options);
  else
    DumpStoredMasks(sprite, t);
  // Frames without a folder would read as a strip; the folder must exist.
  t.files.Folder(t.folder / t.stem);
}

std::unique_ptr<data::CBackground> PackBackground(const ProjectResource& r) {
  auto background = std::make_unique<data::CBackground>();
  const std::string image = r.ini.String("", "image", r.stem + ".png");
  if (!image.empty()) background->image = LoadProjectPng(r.folder / image);
  return background;
}

void DumpBackground(const data::CBackground& background, DumpTarget& t) {
  if (background.image.Empty()) return t.ini.Set("image", "");
  SavePng(t.files, t.Companion(".png"), background.image);
}

}  // namespace

void PackSprites(const ResourceSlots& slots, data::CGameData& game) { PackKind(slots, game.sprites, PackSprite); }
void DumpSprites(const data::CGameData& game, DumpFiles& files) {
  DumpKind(game.sprites, files, "sprites", DumpSprite);
}

void PackBackgrounds(const ResourceSlots& slots, data::CGameData& game) {
  PackKind(slots, game.backgrounds, PackBackground);
}
void DumpBackgrounds(const data::CGameData& game, DumpFiles& files) {
  DumpKind(game.backgrounds, files, "backgrounds", DumpBackground);
}

}  // namespace brixel::project
