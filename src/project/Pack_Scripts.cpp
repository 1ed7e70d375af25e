// Scripts and triggers in a project. A script is scripts/N.brx, whose bytes
// are its source, with an optional scripts/N.ini (index, name). A trigger is
// triggers/N.ini: condition, moment (step, begin or end) and constant name.
#include "project/Pack_Resources.h"

namespace brixel::project {

namespace {

const std::vector<std::string> kMoments = {"step", "begin", "end"};

std::unique_ptr<data::CScript> PackScript(const ProjectResource& r) {
  if (!ProjectFileExists(r.Companion(".brx")))
    throw ProjectError(r.Companion(".ini").string() + ": the script's code " + r.stem + ".brx is missing");
  auto script = std::make_unique<data::CScript>();
  script->source = ReadTextFile(r.Companion(".brx"), ProjectFile::kText);
  return script;
}

void DumpScript(const data::CScript& script, DumpTarget& t) { t.files.Write(t.Companion(".brx"), script.source); }

std::unique_ptr<data::CTrigger> PackTrigger(const ProjectResource& r) {
  auto trigger = std::make_unique<data::CTrigger>();
  trigger->name = r.name;
  trigger->condition = ReadText(r.ini, "", "condition", r.folder);
  trigger->moment = NamedValue(r.ini, "", "moment", kMoments, 0);
  trigger->constant_name = ReadText(r.ini, "", "constant", r.folder);
  return trigger;
}

void DumpTrigger(const data::CTrigger& trigger, DumpTarget& t) {
  t.Text("condition", trigger.condition, t.stem + ".condition.brx");
  t.ini.Set("moment", NamedValueText(trigger.moment, kMoments));
  t.Text("constant", trigger.constant_name, t.stem + ".constant");
}

}  // namespace

void PackScripts(const ResourceSlots& slots, data::CGameData& game) { PackKind(slots, game.scripts, PackScript); }
void DumpScripts(const data::CGameData& game, DumpFiles& files) {
  DumpKind(game.scripts, files, "scripts", DumpScript);
}

void PackTriggers(const ResourceSlots& slots, data::CGameData& game) { PackKind(slots, game.triggers, PackTrigger); }
void DumpTriggers(const data::CGameData& game, DumpFiles& files) {
  // The table's names mirror the triggers' own names.
  DumpKind(game.triggers, files, "triggers", DumpTrigger);
}

}  // namespace brixel::project
