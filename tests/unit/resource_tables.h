// Comparing two resource tables slot by slot, for round-trip tests.
#pragma once

#include <gtest/gtest.h>

#include "data/Game_Data.h"

namespace brixel::testing {

template <class T>
void ExpectSameTable(const data::ResourceTable<T>& a, const data::ResourceTable<T>& b, const char* kind = "") {
  SCOPED_TRACE(kind);
  ASSERT_EQ(a.Count(), b.Count());
  for (int32_t i = 0; i < a.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.Exists(i), b.Exists(i));
    EXPECT_EQ(a.Name(i), b.Name(i));
    if (a.Exists(i) && b.Exists(i)) {
      EXPECT_TRUE(*a.Get(i) == *b.Get(i));
    }
  }
}

}  // namespace brixel::testing
