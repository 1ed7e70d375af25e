// Trailing comments in the text files a player writes (project settings,
// input scripts): "value   # why". A "#" starts a comment when blanks come
// before it and a blank or the line's end after it, outside quotes, so
// "#RRGGBB" colours, "#3" room numbers and "a # b" strings stay values.
#pragma once

#include <string_view>

namespace brixel::data {

// The line without its trailing comment and the blanks before it.
std::string_view WithoutTrailingComment(std::string_view line);

}  // namespace brixel::data
