// Helpers for record tests: writing a record and reading it back.
#pragma once

#include <gtest/gtest.h>

#include "data/Record_Transfer.h"

namespace brixel::data::test {

template <class Record>
CStream Written(Record record) {
  CStream stream;
  WriteRecord(stream, record);
  stream.Seek(0);
  return stream;
}

// Writes the record, reads it into a fresh one, and checks all bytes were used.
template <class Record>
Record RoundTrip(const Record& record) {
  CStream stream = Written(record);
  Record loaded;
  EXPECT_TRUE(ReadRecord(stream, loaded));
  EXPECT_EQ(stream.Remaining(), 0u);
  return loaded;
}

inline TBitmap32 FilledImage(int32_t w, int32_t h, uint8_t alpha) {
  TBitmap32 image(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = image.Pixel(x, y);
      p[0] = static_cast<uint8_t>(x * 16);
      p[1] = static_cast<uint8_t>(y * 16);
      p[2] = 200;
      p[3] = alpha;
    }
  return image;
}

}  // namespace brixel::data::test
