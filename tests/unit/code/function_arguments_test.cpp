// The argument names and reference texts of the signature tables, which the
// references are written from: a function added without its names, its
// summary, a meaning for each argument, its result or its errors fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "code/Function_Reference.h"
#include "code/Function_Signatures.h"

using namespace brixel::code;

namespace {

bool IsArgumentName(std::string_view name) {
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
      std::vector<std::string_view> names = ArgumentNames(f.arguments);
      if (f.argument_count == kAnyArgumentCount) {
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), "...");
        names.pop_back();
      } else {
        EXPECT_EQ(names.size(), static_cast<size_t>(f.argument_count)) << "\"" << f.arguments << "\"";
      }
      for (std::string_view name : names) EXPECT_TRUE(IsArgumentName(name)) << "\"" << name << "\"";
    }
  }
}

// Every function has the reference's texts: a subject (one of the function
// subjects, or an action's family), a summary, a meaning for each named
// argument and none beyond, what it returns, and its errors, written even
// when there are none (each message in quotes). Actions that are conditions
// say so with "Question:".
TEST(FunctionArguments, EveryFunctionHasItsTexts) {
  const std::set<std::string_view> subjects(FunctionSubjects().begin(), FunctionSubjects().end());
  size_t actions = 0;
  for (const FunctionFamily& family : BuiltinFamilies()) {
    for (const BuiltinSignature& f : family.functions) {
      SCOPED_TRACE(f.name);
      const FunctionDetails& d = f.details;
      const std::string_view name = f.name;
      ASSERT_EQ(IsAction(f), name.starts_with("action_"));
      ASSERT_NE(d.subject, nullptr);
      if (!IsAction(f)) {
        EXPECT_TRUE(subjects.count(d.subject)) << d.subject;
      }
      ASSERT_NE(d.summary, nullptr);
      EXPECT_TRUE(std::string_view(d.summary).ends_with(".") || std::string_view(d.summary).ends_with("?"))
          << d.summary;
      ASSERT_NE(d.returns, nullptr);
      EXPECT_NE(std::string_view(d.returns), "");
      ASSERT_NE(d.errors, nullptr);
      const std::string_view errors = d.errors;
      EXPECT_TRUE(errors.empty() || errors.starts_with("\"")) << errors;
      const size_t named = ArgumentNames(f.arguments).size();
      ASSERT_LE(named, kMaxArgumentsDescribed);
      for (size_t i = 0; i < kMaxArgumentsDescribed; ++i) {
        const char* meaning = d.arguments[i].meaning;
        EXPECT_EQ(meaning != nullptr && *meaning != '\0', i < named) << "argument " << i;
      }
      if (!IsAction(f)) continue;
      ++actions;
      // The packer makes these conditions; the reference says so by "Question:".
      const bool question = name.starts_with("action_if") || name == "action_cd_present" || name == "action_cd_playing";
      EXPECT_EQ(std::string_view(d.summary).starts_with("Question:"), question) << d.summary;
    }
  }
  EXPECT_EQ(actions, 135u);
}

}  // namespace
