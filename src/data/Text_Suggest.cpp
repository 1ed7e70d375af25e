// The nearest known name; see Text_Suggest.h.
#include "data/Text_Suggest.h"

#include <algorithm>
#include <cctype>

namespace brixel::data {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Edits allowed for a word of `length` bytes, always fewer than its length: 1 gives 0 (only a case
// variant can match), 3 gives 1, 6 gives 2, 12 gives 3.
size_t MostEdits(size_t length) {
  const size_t allowed = length <= 4 ? 1 : length <= 8 ? 2 : 3;
  return std::min(allowed, length > 0 ? length - 1 : 0);
}

}  // namespace

size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: two back for a swap, the previous and this one.
  std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  // The empty prefix of `a` needs j insertions to reach the first j characters of `b`, so an empty
  // `a` returns b's length from this row.
  for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
      // A swap of neighbours costs one edit: "ab" to "ba" comes out as 1 here, not the 2 changes
      // the minimum above gives.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::optional<std::string> NearestName(std::string_view word, const std::vector<std::string>& candidates) {
  const std::string lower = Lower(word);
  const size_t most = MostEdits(word.size());
  std::optional<std::string> best;
  // Starting one past the limit accepts only distances within it, and the strict comparison below
  // keeps the first of equally near candidates.
  size_t best_distance = most + 1;
  for (const std::string& candidate : candidates) {
    // Only an exact match is excluded, so a candidate that differs in case alone is found with
    // distance 0.
    if (candidate == word || candidate.empty()) continue;
    // Lengths alone may rule a candidate out before the table is filled.
    const size_t gap = candidate.size() > word.size() ? candidate.size() - word.size() : word.size() - candidate.size();
    // The length gap is a lower bound of the distance, so a candidate that cannot beat the best so
    // far is skipped before its table is filled.
    if (gap >= best_distance) continue;
    const size_t distance = EditDistance(lower, Lower(candidate));
    if (distance < best_distance) {
      best_distance = distance;
      best = candidate;
    }
  }
  return best;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates) {
  const std::optional<std::string> nearest = NearestName(word, candidates);
  return nearest ? "; did you mean \"" + *nearest + "\"?" : "";
}

std::vector<std::string> OptionsInUsage(std::string_view usage) {
  std::vector<std::string> options;
  const auto option_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
  // Each "--" is extended over letters, digits and dashes; "---x" spans four characters but is
  // refused as its third is no letter, and "a--b" is refused as it starts inside a word.
  for (size_t at = usage.find("--"); at != std::string_view::npos; at = usage.find("--", at)) {
    size_t end = at + 2;
    while (end < usage.size() && option_char(usage[end])) ++end;
    const bool starts_a_word = at == 0 || !option_char(usage[at - 1]);
    const std::string option(usage.substr(at, end - at));
    if (starts_a_word && option.size() > 2 && std::isalpha(static_cast<unsigned char>(option[2])) &&
        std::find(options.begin(), options.end(), option) == options.end())
      options.push_back(option);
    at = end;
  }
  return options;
}

}  // namespace brixel::data
