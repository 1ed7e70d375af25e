// Reads arbitrary text as a model file (the text form of d3d_model_save).
// Any input must read or be refused with a message, never crash or grow a
// model past its limits; a text that reads must write a text that reads
// back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "graphics/Graphics_3D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brixel::graphics;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Small limits, so that every input runs quickly.
  C3DModel model(20000, 2000);
  std::string error;
  if (!ReadModelText(text, model, error)) {
    if (error.empty() || !model.Commands().empty()) std::abort();
    return 0;
  }
  if (model.Vertices().size() > 20000) std::abort();
  const std::string written = ModelText(model);
  C3DModel again(20000, 2000);
  if (!ReadModelText(written, again, error) || ModelText(again) != written) std::abort();
  return 0;
}
