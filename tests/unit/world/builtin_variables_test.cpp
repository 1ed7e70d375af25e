// The reference of the built-in variables describes exactly the variables
// the world registers, in their order, read-only where the world has no
// setter.
#include <gtest/gtest.h>

#include <string_view>

#include "code/Variable_Reference.h"
#include "world/Variable_BuiltIn.h"

namespace {

TEST(BuiltinVariables, TheReferenceDescribesEveryRegisteredVariable) {
  const std::vector<brixel::world::RBuiltinVariableName> registered = brixel::world::BuiltinVariableNames();
  const std::span<const brixel::code::BuiltinVariableText> described = brixel::code::BuiltinVariableTexts();
  ASSERT_EQ(described.size(), registered.size());
  for (size_t i = 0; i < registered.size(); ++i) {
    EXPECT_EQ(std::string_view(described[i].name), registered[i].name) << "at " << i;
    EXPECT_EQ(described[i].read_only, !registered[i].writable) << registered[i].name;
  }
}

}  // namespace
