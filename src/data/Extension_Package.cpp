// Extension package records; see Extension_Package.h.
#include "data/Extension_Package.h"

#include "data/Game_Container.h"

namespace brixel::data {

namespace {

// The substitution leaves the seed and the first byte after it as stored.
constexpr int32_t kSubstitutionStart = 5;

// Gives the text without leading or trailing spaces, tabs or line breaks; all-blank text gives an
// empty string, e.g. " \tf\n" gives "f".
std::string Trim(const std::string& text) {
  const char* kBlanks = " \t\r\n";
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

void NormaliseFunction(CExtensionFunction& function) {
  function.name = Trim(function.name);
  function.external_name = Trim(function.external_name);
  if (function.external_name.empty()) function.external_name = function.name;
  // A count of -1 (variable) keeps its stored argument kinds.
  if (function.argument_count >= 5) function.argument_kinds.fill(kExtensionReal);
  // Any stored result kind but a string, such as 0 or 3, becomes a real.
  if (function.result_kind != kExtensionString) function.result_kind = kExtensionReal;
}

bool ReadExtensionData(CStream& block, CExtensionPackage& package) {
  package.seed = block.ReadInt();
  // A length of 0 decodes every byte from index 5 to the end.
  SeededSubstitution(block, package.seed, kSubstitutionStart, 0);
  block.Seek(4);
  for (CExtensionFile& file : package.files) {
    // Cleared first, so a file without data ends with none.
    file.data.clear();
    if (file.HasData()) file.data = std::move(block.ReadCompressedBlock().Bytes());
  }
  return true;
}

CStream WriteExtensionData(const CExtensionPackage& package) {
  CStream block;
  block.WriteInt(package.seed);
  for (const CExtensionFile& file : package.files)
    if (file.HasData()) block.WriteCompressedBlock(CStream(file.data));
  // Encoded only after all blocks are written, so the bytes from index 5 on match what
  // ReadExtensionData decodes.
  SeededSubstitutionEncode(block, package.seed, kSubstitutionStart, 0);
  block.Seek(0);
  return block;
}

}  // namespace brixel::data
