// The texture table.
#include "graphics/Graphics_Texture.h"

#include <algorithm>
#include <cstring>

namespace brixel::graphics {
namespace {

// Returns the smallest power of two not below n, and 1 for n ≤ 1. For example, 100 gives 128.
int RoundUpToPowerOfTwo(int n) {
  int power = 1;
  while (power < n) power *= 2;
  return power;
}

}  // namespace

platform::Size TextureSizeFor(platform::Size image, const platform::DeviceCaps& caps) {
  if (image.width < 1 || image.height < 1 || image.width > caps.max_texture_size ||
      image.height > caps.max_texture_size) {
    // A zero size tells callers the image cannot be a texture: it is empty, or one side exceeds
    // the device's limit.
    return {};
  }
  if (!caps.power_of_two_textures) return image;
  // Each side is rounded on its own, so 100 × 300 becomes 128 × 512.
  return {RoundUpToPowerOfTwo(image.width), RoundUpToPowerOfTwo(image.height)};
}

data::TBitmap32 TextureBlock(const data::TBitmap32& image, platform::Size texture) {
  // Covers the whole image plus one repeated row and column, where the texture has room for them.
  return TextureBlock(image, texture, 0, std::min(image.height + 1, texture.height));
}

// Each row ends in a copy of its last pixel, and rows past the image repeat its last row, so
// filtering at the right and bottom edges samples the image's own colours. For example, a 100 × 60
// image in a 128 × 64 texture gives a block 101 wide and 61 high.
data::TBitmap32 TextureBlock(const data::TBitmap32& image, platform::Size texture, int first, int count) {
  const int width = std::min(image.width + 1, texture.width);
  const int height = std::max(0, std::min(count, std::min(image.height + 1, texture.height) - first));
  data::TBitmap32 block(width, height);
  for (int y = 0; y < height; ++y) {
    // The one row below the image reads the image's last row again.
    const int source_y = std::min(first + y, image.height - 1);
    const int copied = std::min(width, image.width);
    std::memcpy(block.Pixel(0, y), image.Pixel(0, source_y), static_cast<size_t>(copied) * 4);
    if (copied < width) std::memcpy(block.Pixel(copied, y), image.Pixel(image.width - 1, source_y), 4);
  }
  return block;
}

// A freed cell is handed back whole even when it is larger than asked for. The caller must give
// back that same cell.
std::optional<platform::Rect> CPageSpace::Take(int w, int h) {
  if (w < 1 || h < 1 || w > side_ || h > side_) return std::nullopt;
  // A freed cell first, the smallest that holds the image.
  auto best = free_.end();
  for (auto cell = free_.begin(); cell != free_.end(); ++cell) {
    if (cell->width >= w && cell->height >= h &&
        (best == free_.end() || cell->width * cell->height < best->width * best->height)) {
      best = cell;
    }
  }
  if (best != free_.end()) {
    const platform::Rect cell = *best;
    free_.erase(best);
    ++live_;
    return cell;
  }
  // Else the lowest shelf it fits on, else a new shelf.
  Shelf* shelf = nullptr;
  for (Shelf& s : shelves_)
    if (h <= s.height && s.used + w <= side_ && (!shelf || s.height < shelf->height)) shelf = &s;
  if (!shelf) {
    // A new shelf is exactly as tall as this image and is stacked at top_. There is nothing when
    // the page has no height left.
    if (top_ + h > side_) return std::nullopt;
    shelves_.push_back({top_, h, 0});
    top_ += h;
    shelf = &shelves_.back();
  }
  const platform::Rect cell{shelf->used, shelf->y, w, h};
  shelf->used += w;
  ++live_;
  return cell;
}

void CPageSpace::Give(const platform::Rect& cell) {
  // Freed cells are never merged. Only when the last live cell comes back is the whole page's
  // space reset, so the free list does not keep growing.
  if (--live_ > 0) {
    free_.push_back(cell);
    return;
  }
  live_ = 0;
  top_ = 0;
  shelves_.clear();
  free_.clear();
}

// Frames the image with a copy of its edge pixels, corners included, so filtering at its edges
// does not pick up neighbouring cells. A 3 × 2 image becomes 5 × 4; the image must not be empty.
data::TBitmap32 BorderedImage(const data::TBitmap32& image) {
  data::TBitmap32 block(image.width + 2, image.height + 2);
  const size_t row_bytes = static_cast<size_t>(image.width) * 4;
  for (int y = 0; y < block.height; ++y) {
    const int source_y = std::clamp(y - 1, 0, image.height - 1);
    std::memcpy(block.Pixel(0, y), image.Pixel(0, source_y), 4);
    std::memcpy(block.Pixel(1, y), image.Pixel(0, source_y), row_bytes);
    std::memcpy(block.Pixel(image.width + 1, y), image.Pixel(image.width - 1, source_y), 4);
  }
  return block;
}

// Freed slots are reused before the table grows, so indices stay small.
int CTextureTable::FreeSlot() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].in_use) return static_cast<int>(i);
  }
  slots_.emplace_back();
  return static_cast<int>(slots_.size()) - 1;
}

int CTextureTable::Create(int w, int h, platform::TextureUsage usage, platform::TextureStart start) {
  // width and height keep the image's size, while texture_width and texture_height keep the
  // possibly larger device size. UScale and VScale divide the one by the other.
  const platform::Size size = TextureSizeFor({w, h}, device_.Caps());
  if (size.width == 0) return -1;
  const platform::TextureId texture = device_.CreateTexture(size, usage, start);
  if (texture == platform::kNoTexture) return -1;
  const int index = FreeSlot();
  RTexture& slot = slots_[index];
  slot = RTexture{};
  slot.texture = texture;
  slot.width = w, slot.height = h;
  slot.texture_width = size.width, slot.texture_height = size.height;
  slot.in_use = true;
  return index;
}

bool CTextureTable::Fill(int index, const data::TBitmap32& image) {
  const RTexture* record = Get(index);
  if (!record || image.Empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4)
    return false;
  if (record->Paged()) {
    // A paged texture can be refilled only with an image of the same size, since its cell cannot
    // grow. The border is rebuilt from the new pixels.
    return image.width == record->width && image.height == record->height &&
           device_.UploadTexture(record->texture, BorderedImage(image), record->cell.x, record->cell.y);
  }
  // In bands of rows of about a megabyte: a large image is never copied whole.
  const platform::Size texture{record->texture_width, record->texture_height};
  const int height = std::min(image.height + 1, texture.height);
  const size_t row_bytes = static_cast<size_t>(std::min(image.width + 1, texture.width)) * 4;
  // For example, a 1000-wide image in a 1024-wide texture has rows of 1001 × 4 = 4004 bytes,
  // giving bands of 261 rows.
  const int band = static_cast<int>(std::max<size_t>(1, (size_t{1} << 20) / row_bytes));
  for (int y = 0; y < height; y += band)
    if (!device_.UploadTexture(record->texture, TextureBlock(image, texture, y, band), 0, y)) return false;
  return true;
}

int CTextureTable::CreateForImage(int w, int h) {
  // The uploaded block covers the texture when the texture is at most one
  // texel wider and higher than the image.
  const platform::Size size = TextureSizeFor({w, h}, device_.Caps());
  // For example, a 100 × 60 image in a 128 × 64 texture leaves texels the block never writes, so
  // the texture starts cleared. A 127 × 63 image is covered exactly.
  const bool covered = w + 1 >= size.width && h + 1 >= size.height;
  return Create(w, h, platform::TextureUsage::Image,
                covered ? platform::TextureStart::Undefined : platform::TextureStart::Cleared);
}

// The configured page side, capped to the device's largest texture.
int CTextureTable::PageSide() const { return std::min(page_side_, device_.Caps().max_texture_size); }

int CTextureTable::NewPageSide(int w, int h) const {
  // A new page is at least twice the side of the last one. It doubles further until it holds the
  // image and the expected area plus half again, up to PageSide. For example, 300,000 expected
  // texels make wanted 450,000; a side of 512 holds 262,144, so the side doubles to 1024.
  int side = std::max(kSmallestPageSide, pages_.empty() ? 0 : pages_.back().side * 2);
  // Shelves leave gaps: room for half as much again as is expected.
  const int64_t wanted = expected_on_pages_ + expected_on_pages_ / 2;
  while (side < PageSide() && (side < w || side < h || int64_t{side} * side < wanted)) side *= 2;
  return std::min(side, PageSide());
}

int CTextureTable::CreateOnPage(const data::TBitmap32& image) {
  const int w = image.width + 2, h = image.height + 2;
  // The cell is two texels wider and higher than the image, for its border.
  if (w > PageSide() || h > PageSide()) return -1;
  int page = 0;
  std::optional<platform::Rect> cell;
  for (; page < static_cast<int>(pages_.size()) && !cell; ++page) cell = pages_[page].space.Take(w, h);
  if (cell) {
    // The loop's increment has already moved one past the page that gave the cell.
    --page;
  } else {
    const int side = NewPageSide(w, h);
    const platform::TextureId texture =
        device_.CreateTexture({side, side}, platform::TextureUsage::Image, platform::TextureStart::Cleared);
    if (texture == platform::kNoTexture) return -1;
    pages_.push_back({texture, side, CPageSpace(side)});
    // The expected area has now been allowed for, so later pages grow only by doubling or by the
    // image's size.
    expected_on_pages_ = 0;
    cell = pages_.back().space.Take(w, h);
  }
  RPage& on = pages_[page];
  if (!cell || !device_.UploadTexture(on.texture, BorderedImage(image), cell->x, cell->y)) {
    // Giving the cell back also resets a page that holds nothing else.
    if (cell) on.space.Give(*cell);
    return -1;
  }
  const int index = FreeSlot();
  RTexture& slot = slots_[index];
  slot = RTexture{};
  slot.texture = on.texture;
  slot.width = image.width, slot.height = image.height;
  // The device size is the whole page, so UScale gives the image's width as a fraction of the page
  // side.
  slot.texture_width = slot.texture_height = on.side;
  slot.in_use = true;
  // x and y point past the border, at the image's first texel. cell keeps the whole bordered
  // rectangle for Give.
  slot.x = cell->x + 1, slot.y = cell->y + 1;
  slot.page = page;
  slot.cell = *cell;
  return index;
}

int CTextureTable::CreateFromImage(const data::TBitmap32& image, TexturePlacement placement) {
  // A packed image always gets a texture of its own, whatever placement asks for.
  if (image.Packed()) return CreateFromPacked(*image.packed);
  if (placement == TexturePlacement::kPage && !image.Empty() &&
      image.pixels.size() >= static_cast<size_t>(image.width) * image.height * 4) {
    const int index = CreateOnPage(image);
    if (index >= 0) return index;
  }
  const int index = CreateForImage(image.width, image.height);
  if (index < 0) return -1;
  if (!Fill(index, image)) {
    Free(index);
    return -1;
  }
  return index;
}

int CTextureTable::CreateFromPacked(const data::CPackedBitmap& image) {
  const int index = CreateForImage(image.Width(), image.Height());
  if (index < 0) return -1;
  const RTexture& record = slots_[index];
  for (int32_t band = 0; band < image.Bands(); ++band) {
    // Each band's block is cut as the whole image's would be; the last one
    // brings the row repeated below the image.
    const int32_t y = band * image.BandRows();
    const data::TBitmap32 rows = image.Band(band);
    // Bands other than the last pass count = rows, so only the final band adds the repeated row
    // below the image.
    const int count = band + 1 == image.Bands() ? rows.height + 1 : rows.height;
    // The size is the texture's remaining height from row y, so the block is cut to what is left
    // of it.
    const platform::Size below{record.texture_width, record.texture_height - y};
    if (!device_.UploadTexture(record.texture, TextureBlock(rows, below, 0, count), 0, y)) {
      Free(index);
      return -1;
    }
  }
  return index;
}

int CTextureTable::CreateFromCoverage(int w, int h, const std::vector<uint8_t>& coverage,
                                      TexturePlacement placement) {
  if (w < 1 || h < 1 || coverage.size() < static_cast<size_t>(w) * h) return -1;
  // Every texel is white, and only its alpha varies, taking one coverage byte per pixel in row
  // order.
  data::TBitmap32 image(w, h);
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    uint8_t* pixel = &image.pixels[i * 4];
    pixel[0] = pixel[1] = pixel[2] = 255;
    pixel[3] = coverage[i];
  }
  return CreateFromImage(image, placement);
}

void CTextureTable::Free(int index) {
  const RTexture* record = Get(index);
  if (!record) return;
  if (record->Paged()) {
    // A paged texture only returns its cell; the page's device texture stays until Clear.
    pages_[static_cast<size_t>(record->page)].space.Give(record->cell);
  } else {
    device_.FreeTexture(record->texture);
  }
  slots_[index] = RTexture{};
}

void CTextureTable::Clear() {
  // Each slot is freed before the pages are, so cells go back and own device textures are released
  // first.
  for (int i = 0; i < Count(); ++i) Free(i);
  slots_.clear();
  for (const RPage& page : pages_) device_.FreeTexture(page.texture);
  pages_.clear();
}

const RTexture* CTextureTable::Get(int index) const {
  if (index < 0 || index >= Count() || !slots_[index].in_use) return nullptr;
  return &slots_[index];
}

double CTextureTable::UScale(int index) const {
  const RTexture* record = Get(index);
  // The fraction of the device texture that the image covers, and 1 for a bad index. For example,
  // 100 in 128 gives 0.78125.
  return record ? static_cast<double>(record->width) / record->texture_width : 1.0;
}

double CTextureTable::VScale(int index) const {
  const RTexture* record = Get(index);
  return record ? static_cast<double>(record->height) / record->texture_height : 1.0;
}

}  // namespace brixel::graphics
