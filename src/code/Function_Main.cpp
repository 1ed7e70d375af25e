// Fills the function registry from the signature tables and the families'
// handler tables; see Function_Main.h.
#include "code/Function_Main.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "code/Code_Runtime.h"
#include "code/Function_Signatures.h"

namespace brixel::code {

namespace {

struct FamilyHandlers {
  const char* unit;
  std::span<const RFunctionHandler> (*handlers)();
};

// A unit may take its handlers from more than one table: the game world
// gives Function_Misc its event functions, say.
constexpr FamilyHandlers kFamilyHandlers[] = {
    {"Function_Math", MathHandlers},
    {"Function_Misc", MiscHandlers},
    {"Function_Misc", WorldMiscHandlers},
    {"Function_Resource", ResourceHandlers},
    {"Function_Interaction", InteractionHandlers},
    {"Function_Game", InputHandlers},
    {"Function_Interaction", MotionHandlers},
    {"Function_Graphics", GraphicsHandlers},
    {"Function_Misc", ProgramHandlers},
    {"Function_Data_Structures", DataStructureHandlers},
    {"Function_Resource", PathHandlers},
    {"Function_Interaction", MotionPlanningHandlers},
    // draw_path is a drawing function, mp_grid_draw a motion-planning one.
    {"Function_Graphics", PathDrawingHandlers},
    {"Function_Interaction", PathDrawingHandlers},
    {"Function_Resource", ResourceWorldHandlers},
    {"Function_Resource", ResourceImageHandlers},
    {"Function_Resource", ResourceFontHandlers},
    {"Function_Action", ActionHandlers},
    {"Function_Action", ActionDrawHandlers},
    {"Function_Action", ActionFamilyHandlers},
    {"Function_Misc", ExternalHandlers},
    {"Function_Interaction", SaveHandlers},
    {"Function_Game", MessageHandlers},
    {"Function_Game", ScoreHandlers},
    {"Function_Game", SplashHandlers},
    {"Function_Particles", ParticleHandlers},
    {"Function_File", FileHandlers},
    {"Function_Misc", DateHandlers},
    {"Function_Interaction", SleepHandlers},
    {"Function_Sound", SoundHandlers},
    {"Function_Resource", SoundResourceHandlers},
    {"Function_3D", D3DHandlers},
    {"Function_DPlay", MultiplayerHandlers},
};

void NotSupported(RFunctionCall& call) {
  CFunctionRegistry& registry = call.runtime.functions;
  if (registry.FirstNotice(call.function)) {
    call.Error("Function " + registry.Name(call.function) + " is not supported yet.");
  }
}

// Every unit's handlers in one table sorted by name, then unit, made once; a
// unit's first table naming a function comes first, then the first entry
// of that table, as the sort keeps the order of equal keys.
struct NamedHandler {
  std::string_view name;
  std::string_view unit;
  BuiltinHandler handler;
  friend bool operator<(const NamedHandler& a, const NamedHandler& b) {
    return a.name != b.name ? a.name < b.name : a.unit < b.unit;
  }
};

const std::vector<NamedHandler>& HandlersByName() {
  static const std::vector<NamedHandler> handlers = [] {
    std::vector<NamedHandler> made;
    for (const FamilyHandlers& family : kFamilyHandlers)
      for (const RFunctionHandler& handler : family.handlers())
        made.push_back({handler.name, family.unit, handler.handler});
    std::stable_sort(made.begin(), made.end());
    return made;
  }();
  return handlers;
}

BuiltinHandler HandlerFor(const char* unit, std::string_view name) {
  const std::vector<NamedHandler>& handlers = HandlersByName();
  const NamedHandler wanted{name, unit, nullptr};
  const auto found = std::lower_bound(handlers.begin(), handlers.end(), wanted);
  if (found == handlers.end() || found->name != name || found->unit != unit) return nullptr;
  return found->handler;
}

}  // namespace

void RegisterBuiltinFunctions(CFunctionRegistry& registry) {
  for (const FunctionFamily& family : BuiltinFamilies()) {
    for (const BuiltinSignature& signature : family.functions) {
      BuiltinHandler handler = HandlerFor(family.unit, signature.name);
      registry.Register(signature.name, handler ? handler : NotSupported, signature.argument_count);
    }
  }
}

std::vector<RUnsupportedFunction> UnsupportedFunctions() {
  std::vector<RUnsupportedFunction> unsupported;
  for (const FunctionFamily& family : BuiltinFamilies()) {
    for (const BuiltinSignature& signature : family.functions) {
      if (!HandlerFor(family.unit, signature.name)) unsupported.push_back({family.unit, signature.name});
    }
  }
  return unsupported;
}

}  // namespace brixel::code
