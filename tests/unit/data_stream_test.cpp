/*
 * Holds one empty stream test that always passes.
 */
#include <gtest/gtest.h>

#include "data/Support_Stream.h"

TEST(Stream, Placeholder) { SUCCEED(); }
