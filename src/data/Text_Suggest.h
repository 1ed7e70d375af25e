// "Did you mean": the known name nearest to a misspelt one, for the messages
// that refuse an unknown resource, event, key, action, option or setting.
//
// The distance is Damerau-Levenshtein in its restricted form (optimal string
// alignment): inserting, removing or changing a character, or swapping two
// neighbours, costs one. Letters differing only in case cost nothing to the
// suggestion (names are case-sensitive, so "Obj_ball" finds "obj_ball").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brixel::data {

// The number of edits that turn `a` into `b`.
size_t EditDistance(std::string_view a, std::string_view b);

// The candidate nearest to `word`, when it is near enough to be what was
// meant: at most 1 edit for words of up to 4 characters, 2 up to 8, else 3,
// and always fewer edits than the word has characters. Ties go to the
// candidate listed first; `word` itself is never suggested.
std::optional<std::string> NearestName(std::string_view word, const std::vector<std::string>& candidates);

// `; did you mean "NAME"?` for the nearest candidate, or nothing: the tail
// every such message adds to its own text.
std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates);

// The long options a program's usage text names ("--steps", "--no-check"),
// each once, in the order they appear: the candidates for an unknown option,
// so that an option documented in the usage is known to the suggestion too.
std::vector<std::string> OptionsInUsage(std::string_view usage);

}  // namespace brixel::data
