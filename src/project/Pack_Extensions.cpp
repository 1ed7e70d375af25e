// Extension packages in a project: extensions/N.ini with the package's folder
// name, then "[file 0]", "[file 1]" ... (name, kind, init, final, data: the
// file holding its bytes, relative to extensions/), "[file 0 function 0]" ...
// (name, external, convention, id, arguments, argument_kinds, result) and
// "[file 0 constant 0]" ... (name, value). Packages are stored in name order.
#include <cctype>

#include "data/Extension_Package.h"
#include "project/Pack_Resources.h"

namespace brixel::project {

namespace {

// NamedValue reads a file's kind by its name in this list and NamedValueText writes it back, so a
// kind number is its position here: "library" is 1, "other" is 4.
const std::vector<std::string> kFileKinds = {"", "library", "script", "actions", "other"};

std::string FileSection(size_t i) { return "file " + std::to_string(i); }

// Reads one function section. The id and argument count default to 0, while convention and result
// keep whatever a new CExtensionFunction holds. NormaliseFunction runs last, over the values just
// read.
data::CExtensionFunction PackFunction(const IniFile& ini, const std::string& s, const fs::path& folder) {
  data::CExtensionFunction f;
  f.name = ReadText(ini, s, "name", folder);
  f.external_name = ReadText(ini, s, "external", folder);
  f.calling_convention = ini.Int(s, "convention", f.calling_convention);
  f.id = ini.Int(s, "id", 0);
  f.argument_count = ini.Int(s, "arguments", 0);
  // Without the key, argument_kinds keeps its defaults. With it, the listed numbers fill the slots
  // from the first, so a list of two sets slots 0 and 1 and leaves the rest as they were.
  if (ini.Has(s, "argument_kinds")) {
    auto kinds = NumberList(ini, s, "argument_kinds", 0, data::kExtensionArgumentKinds);
    for (size_t i = 0; i < kinds.size(); ++i) f.argument_kinds[i] = static_cast<int32_t>(kinds[i]);
  }
  f.result_kind = ini.Int(s, "result", f.result_kind);
  data::NormaliseFunction(f);
  return f;
}

data::CExtensionFile PackFile(const ProjectResource& r, size_t index) {
  const IniFile& ini = r.ini;
  const std::string s = FileSection(index);
  data::CExtensionFile file;
  file.file_name = ReadText(ini, s, "name", r.folder);
  file.kind = NamedValue(ini, s, "kind", kFileKinds, file.kind);
  file.init_function = ReadText(ini, s, "init", r.folder);
  file.final_function = ReadText(ini, s, "final", r.folder);
  if (file.HasData()) {
    // Without a "data" key, the bytes are looked for at STEM/NAME beside the settings file. For
    // stem "net" and name "a.dll" that is FOLDER/net/a.dll.
    const std::string bytes = ReadTextFile(r.folder / ini.String(s, "data", r.stem + "/" + file.file_name), ProjectFile::kStored);
    file.data.assign(bytes.begin(), bytes.end());
  }
  // Sections are read from number 0 upward and reading stops at the first missing number, so after
  // a gap no later function or constant is read.
  for (size_t i = 0; ini.HasSection(s + " function " + std::to_string(i)); ++i)
    file.functions.push_back(PackFunction(ini, s + " function " + std::to_string(i), r.folder));
  for (size_t i = 0; ini.HasSection(s + " constant " + std::to_string(i)); ++i) {
    const std::string c = s + " constant " + std::to_string(i);
    file.constants.push_back({ReadText(ini, c, "name", r.folder), ReadText(ini, c, "value", r.folder)});
  }
  return file;
}

// The package name is the resource's own name. The folder name falls back to that name, and the
// seed falls back to 0.
data::CExtensionPackage PackPackage(const ProjectResource& r) {
  data::CExtensionPackage package;
  package.name = r.name;
  package.folder_name = ReadText(r.ini, "", "folder", r.folder, r.name);
  package.seed = r.ini.Int("", "seed", 0);
  for (size_t i = 0; r.ini.HasSection(FileSection(i)); ++i) package.files.push_back(PackFile(r, i));
  return package;
}

// Writes every argument-kind slot, not just the first `arguments` of them, so reading the list
// back fills the same slots.
void DumpFunction(DumpTarget& t, const std::string& s, const data::CExtensionFunction& f) {
  IniWriter& ini = t.ini;
  ini.Section(s);
  const std::string base = t.stem + "/" + s;
  t.Text("name", f.name, base + ".name");
  t.Text("external", f.external_name, base + ".external");
  ini.Set("convention", f.calling_convention);
  ini.Set("id", f.id);
  ini.Set("arguments", f.argument_count);
  std::vector<double> kinds(f.argument_kinds.begin(), f.argument_kinds.end());
  ini.Set("argument_kinds", JoinNumbers(kinds));
  ini.Set("result", f.result_kind);
}

// Mirrors PackPackage section by section. Each file's data always gets an explicit "data" key
// naming the file written through DumpedFileName, so reading never falls back to the STEM/NAME
// default.
void DumpPackage(const data::CExtensionPackage& package, DumpTarget& t) {
  IniWriter& ini = t.ini;
  t.Text("folder", package.folder_name, t.stem + ".folder");
  ini.Set("seed", package.seed);
  for (size_t i = 0; i < package.files.size(); ++i) {
    const data::CExtensionFile& file = package.files[i];
    const std::string s = FileSection(i);
    ini.Section(s);
    t.Text("name", file.file_name, t.stem + "/" + std::to_string(i) + ".name");
    ini.Set("kind", NamedValueText(file.kind, kFileKinds));
    t.Text("init", file.init_function, t.stem + "/" + std::to_string(i) + ".init");
    t.Text("final", file.final_function, t.stem + "/" + std::to_string(i) + ".final");
    if (file.HasData()) {
      const std::string data_file = t.stem + "/" + DumpedFileName(i, file.file_name);
      t.files.Write(t.folder / data_file, std::string(file.data.begin(), file.data.end()));
      ini.Set("data", data_file);
    }
    for (size_t f = 0; f < file.functions.size(); ++f)
      DumpFunction(t, s + " function " + std::to_string(f), file.functions[f]);
    for (size_t c = 0; c < file.constants.size(); ++c) {
      ini.Section(s + " constant " + std::to_string(c));
      // Side files for constants are named by file index and then constant index, so constant 2 of
      // file 1 goes to STEM/1_2.cname and STEM/1_2.cvalue.
      t.Text("name", file.constants[c].name, t.stem + "/" + std::to_string(i) + "_" + std::to_string(c) + ".cname");
      t.Text("value", file.constants[c].value, t.stem + "/" + std::to_string(i) + "_" + std::to_string(c) + ".cvalue");
    }
  }
}

}  // namespace

// Replaces every package in `game`. Empty slots from ListKind are skipped, and CheckAllUsed runs
// only after PackPackage has read the package's keys.
void PackExtensions(const fs::path& folder, data::CGameData& game) {
  game.extension_packages.clear();
  for (const auto& slot : ListKind(folder, {".ini"}, "extension package")) {
    if (!slot) continue;
    game.extension_packages.push_back(PackPackage(*slot));
    slot->ini.CheckAllUsed();
  }
}

// Copies each package into a ResourceTable under its name, so DumpKind can write the packages as
// it writes other resource kinds.
void DumpExtensions(const data::CGameData& game, DumpFiles& files) {
  data::ResourceTable<data::CExtensionPackage> table;
  for (const auto& package : game.extension_packages)
    table.Add(package.name, std::make_unique<data::CExtensionPackage>(package));
  DumpKind(table, files, "extensions", DumpPackage);
}

}  // namespace brixel::project
