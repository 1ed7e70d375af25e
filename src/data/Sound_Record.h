// The stored sound: the sound file's bytes as they were, with its kind,
// effects, volume, pan and preload flag. Playing sounds is the sound layer's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Record_Transfer.h"

namespace brixel::data {

constexpr int32_t kSoundVersion = 800;

enum class SoundKind : int32_t { kNormal = 0, kBackgroundMusic = 1, kThreeD = 2, kMultimedia = 3 };

class CSound {
 public:
  int32_t kind = -1;
  std::string file_type;  // extension of the sound's file, with the dot
  std::string file_name;  // the file the sound was made from, no directory
  std::optional<std::vector<uint8_t>> data;
  int32_t effects = 0;
  double volume = 1;
  double pan = 0;
  bool preload = true;

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kSoundVersion)) return false;
    io.Int(kind);
    io.String(file_type);
    io.String(file_name);
    bool has_data = data.has_value();
    io.Bool(has_data);
    if (has_data) {
      int32_t length = static_cast<int32_t>(data ? data->size() : 0);
      io.Count(length, 1);
      if constexpr (IO::kReading) data.emplace(static_cast<size_t>(length));
      io.Bytes(data->data(), data->size());
    }
    io.Int(effects);
    io.Double(volume);
    io.Double(pan);
    io.Bool(preload);
    return true;
  }
  bool operator==(const CSound&) const = default;
};

}  // namespace brixel::data
