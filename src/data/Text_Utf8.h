// UTF-8, the encoding every text of the runner is kept in.
#pragma once

#include <string>

namespace brixel::data {

// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace brixel::data
