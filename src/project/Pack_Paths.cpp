// Paths in a project: paths/N.ini with the settings and a [points] section of
// "KEY = x, y[, speed]" lines in order (the keys only need to differ).
#include "project/Pack_Resources.h"

namespace brixel::project {

namespace {

const std::vector<std::string> kPathKinds = {"straight", "smooth"};

std::unique_ptr<data::CPath> PackPath(const ProjectResource& r) {
  auto path = std::make_unique<data::CPath>();
  path->kind = NamedValue(r.ini, "", "kind", kPathKinds, path->kind);
  path->closed = r.ini.Bool("", "closed", path->closed);
  path->precision = r.ini.Int("", "precision", path->precision);
  for (const auto& [key, text] : r.ini.Entries("points")) {
    (void)text;
    auto v = NumberList(r.ini, "points", key, 2, 3);
    path->points.push_back({v[0], v[1], v.size() > 2 ? v[2] : 100.0});
  }
  return path;
}

void DumpPath(const data::CPath& path, DumpTarget& t) {
  t.ini.Set("kind", NamedValueText(path.kind, kPathKinds));
  t.ini.Set("closed", path.closed);
  t.ini.Set("precision", path.precision);
  t.ini.Section("points");
  for (size_t i = 0; i < path.points.size(); ++i) {
    const auto& p = path.points[i];
    t.ini.Set(std::to_string(i), JoinNumbers({p.x, p.y, p.speed}));
  }
}

}  // namespace

void PackPaths(const ResourceSlots& slots, data::CGameData& game) { PackKind(slots, game.paths, PackPath); }
void DumpPaths(const data::CGameData& game, DumpFiles& files) {
  DumpKind(game.paths, files, "paths", DumpPath);
}

}  // namespace brixel::project
