// Reads arbitrary text as the text form of every kind of data structure.
// Any input must read, be refused as another kind's, or be refused as
// damaged; never crash or allocate beyond what the text can hold. A text
// that reads must write back as its own record: the upper-cased start of
// the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/Support_Data_Structures.h"

namespace {

using namespace brixel::library;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

template <class T>
void Check(std::string_view text, const std::string& upper) {
  T structure;
  if (structure.Read(text) != ReadResult::kRead) return;
  std::string written = structure.Write();
  if (upper.compare(0, written.size(), written) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string upper = Upper(text);
  Check<CDS_Stack>(text, upper);
  Check<CDS_Queue>(text, upper);
  Check<CDS_List>(text, upper);
  Check<CDS_Map>(text, upper);
  Check<CDS_Priority>(text, upper);
  Check<CDS_Grid>(text, upper);
  return 0;
}
