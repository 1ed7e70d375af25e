// The argument names and action descriptions of the signature tables, which
// the references are written from: a function added without its names, or
// an action without a kind and meaning for each argument, fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "code/Function_Signatures.h"

using namespace brixel::code;

namespace {

std::vector<std::string> Names(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    const size_t comma = list.find(", ");
    names.emplace_back(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 2);
  }
  return names;
}

bool IsArgumentName(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) && c != '_')
      return false;
  return true;
}

// Every function names as many arguments as it takes; one taking any number
// ends its list with "...".
TEST(FunctionArguments, EveryFunctionNamesItsArguments) {
  for (const FunctionFamily& family : BuiltinFamilies()) {
    for (const BuiltinSignature& f : family.functions) {
      SCOPED_TRACE(f.name);
      std::vector<std::string> names = Names(f.arguments);
      if (f.argument_count == kAnyArgumentCount) {
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), "...");
        names.pop_back();
      } else {
        EXPECT_EQ(names.size(), static_cast<size_t>(f.argument_count)) << "\"" << f.arguments << "\"";
      }
      for (const std::string& name : names) EXPECT_TRUE(IsArgumentName(name)) << "\"" << name << "\"";
    }
  }
}

// Every action says what it does (a condition beginning "Question:") and
// gives each of its arguments a meaning; no other function is described as an
// action.
TEST(FunctionArguments, EveryActionDescribesItsArguments) {
  size_t actions = 0;
  for (const FunctionFamily& family : BuiltinFamilies()) {
    for (const BuiltinSignature& f : family.functions) {
      SCOPED_TRACE(f.name);
      const bool action = std::string_view(f.name).starts_with("action_");
      ASSERT_EQ(f.action.group != nullptr, action);
      if (!action) continue;
      ++actions;
      // The packer makes these conditions; the reference says so by "Question:".
      const std::string_view name = f.name;
      const bool question = name.starts_with("action_if") || name == "action_cd_present" || name == "action_cd_playing";
      EXPECT_EQ(std::string_view(f.action.does).starts_with("Question:"), question) << f.action.does;
      const size_t count = f.argument_count == kAnyArgumentCount ? 0 : static_cast<size_t>(f.argument_count);
      ASSERT_LE(count, kMaxActionArgumentsDescribed);
      for (size_t i = 0; i < kMaxActionArgumentsDescribed; ++i)
        EXPECT_EQ(std::string_view(f.action.arguments[i].meaning).empty(), i >= count) << "argument " << i;
    }
  }
  EXPECT_EQ(actions, 135u);
}

}  // namespace
