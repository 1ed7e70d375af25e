// Preparing images before they become textures: the transparent colour,
// alpha taken from another image, soft edges and the colour fix under fully
// transparent pixels. The resource loaders decide which apply to an image.
#pragma once

#include "data/Bitmap32.h"

namespace brixel::graphics {

// Pixels whose red, green and blue each lie within `tolerance` of the key
// colour (the pixel in the left column of the bottom row) become fully
// transparent and take the key colour exactly.
void MakeColourTransparent(data::TBitmap32& image, int tolerance);

// alpha := alpha × (R + G + B of the other image's pixel) / 765, rounded
// down, over the area the two images share.
void AlphaFromImage(data::TBitmap32& image, const data::TBitmap32& other);

// Pixels with a fully transparent pixel in their 3 × 3 neighbourhood lose 32
// of alpha when they have at least 32. Neighbours are judged as the image was
// before the call.
void SoftenEdges(data::TBitmap32& image);

// Fully transparent pixels take the colour of their first neighbour that is
// not fully transparent, looking left, right, above, below, and stay fully
// transparent; linear filtering then blends edges toward the image's own
// colours. Neighbours are judged as the image was before the call.
void FixTransparentColours(data::TBitmap32& image);

}  // namespace brixel::graphics
