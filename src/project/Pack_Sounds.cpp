// Sounds in a project: sounds/N.ini naming the sound file ("file", relative to
// sounds/), whose bytes are stored as they are, with kind, effects, volume,
// pan and preload. Without "file" the sound has no data.
#include <cctype>

#include "data/Text_Suggest.h"
#include "project/Pack_Resources.h"

namespace brixel::project {

namespace {

// The position of each name is the kind value stored in the sound. PackSound reads "kind" through
// this list with 0 ("normal") as the default, and DumpSound writes the value back through the same
// list.
const std::vector<std::string> kSoundKinds = {"normal", "music", "3d", "multimedia"};
// The position of each name is its bit in the effects flags. So chorus is 1, echo is 2, gargle is
// 8, and i3dl2reverb is 256. The nine names together cover the mask 0x1FF that EffectsText checks.
const std::vector<std::string> kEffects = {"chorus", "echo", "flanger", "gargle", "reverb",
                                           "compressor", "equalizer", "distortion", "i3dl2reverb"};

// An absent key gives 0. A value that starts with a digit is taken as the raw flag number. Any
// other value is a comma list of effect names, so "echo,gargle" gives 2 | 8 = 10. An unknown name
// is reported through Fail, with a suggestion.
int32_t ParseEffects(const IniFile& ini) {
  if (!ini.Has("", "effects")) return 0;
  const std::string text = ini.String("", "effects");
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) return ini.Int("", "effects", 0);
  int32_t flags = 0;
  for (const std::string& name : SplitCommas(text)) {
    auto it = std::find(kEffects.begin(), kEffects.end(), name);
    if (it == kEffects.end())
      ini.Fail("", "effects", "unknown effect '" + name + "' (chorus, echo, flanger, gargle, reverb, compressor, "
                              "equalizer, distortion, i3dl2reverb)" + data::DidYouMean(name, kEffects));
    flags |= 1 << (it - kEffects.begin());
  }
  return flags;
}

// This is the inverse of ParseEffects. Flags with a bit beyond the nine known effects are written
// as a plain number, which ParseEffects reads back through its digit branch. No flags give "0" for
// the same reason. For example, 10 gives "echo, gargle".
std::string EffectsText(int32_t flags) {
  if (flags & ~0x1FF) return std::to_string(flags);
  std::string text;
  for (size_t i = 0; i < kEffects.size(); ++i)
    if (flags & (1 << i)) text += (text.empty() ? "" : ", ") + kEffects[i];
  return text.empty() ? "0" : text;
}

std::unique_ptr<data::CSound> PackSound(const ProjectResource& r) {
  auto sound = std::make_unique<data::CSound>();
  sound->kind = NamedValue(r.ini, "", "kind", kSoundKinds, 0);
  // The file's bytes are kept unchanged. Its type and name default from the path, so "boom.wav"
  // gives ".wav" and "boom.wav".
  if (r.ini.Has("", "file")) {
    const fs::path file = r.ini.String("", "file");
    const std::string bytes = ReadTextFile(r.folder / file, ProjectFile::kSound);
    sound->data.emplace(bytes.begin(), bytes.end());
    sound->file_type = file.extension().string();
    sound->file_name = file.filename().string();
  }
  // Explicit keys come after the values derived from "file", so they win. This is what lets a dump
  // that renamed the file to ".data" keep the game's real type.
  sound->file_type = ReadText(r.ini, "", "file_type", r.folder, sound->file_type);
  sound->file_name = ReadText(r.ini, "", "file_name", r.folder, sound->file_name);
  sound->effects = ParseEffects(r.ini);
  sound->volume = r.ini.Double("", "volume", sound->volume);
  sound->pan = r.ini.Double("", "pan", sound->pan);
  sound->preload = r.ini.Bool("", "preload", sound->preload);
  return sound;
}

// The stored file type comes from the game; only a plain extension is used
// for the dumped file's name.
std::string SafeExtension(const std::string& file_type) {
  // Only a dot followed by one to seven letters or digits passes. ".wav" is kept, while ".tar.gz",
  // ".w v" or an empty type becomes ".data".
  bool plain = file_type.size() > 1 && file_type.size() <= 8 && file_type[0] == '.';
  for (size_t i = 1; plain && i < file_type.size(); ++i)
    plain = std::isalnum(static_cast<unsigned char>(file_type[i])) != 0;
  return plain ? file_type : ".data";
}

// The bytes are written beside the .ini under the stem, and "file" names them relative to that
// folder, which is the path that PackSound reads back. The stored type and name are written
// separately, so a replaced extension does not lose them.
void DumpSound(const data::CSound& sound, DumpTarget& t) {
  t.ini.Set("kind", NamedValueText(sound.kind, kSoundKinds));
  if (sound.data) {
    const std::string file = t.stem + SafeExtension(sound.file_type);
    t.files.Write(t.folder / file, std::string(sound.data->begin(), sound.data->end()));
    t.ini.Set("file", file);
  }
  t.Text("file_type", sound.file_type, t.stem + ".file_type");
  t.Text("file_name", sound.file_name, t.stem + ".file_name");
  t.ini.Set("effects", EffectsText(sound.effects));
  t.ini.Set("volume", sound.volume);
  t.ini.Set("pan", sound.pan);
  t.ini.Set("preload", sound.preload);
}

}  // namespace

// Each kind hands its per-resource pack or dump function to the shared PackKind and DumpKind.
void PackSounds(const ResourceSlots& slots, data::CGameData& game) { PackKind(slots, game.sounds, PackSound); }
void DumpSounds(const data::CGameData& game, DumpFiles& files) {
  DumpKind(game.sounds, files, "sounds", DumpSound);
}

}  // namespace brixel::project
