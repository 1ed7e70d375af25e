// The running game as the language sees it; see Code_Runtime.h.
#include "code/Code_Runtime.h"

#include <iostream>
#include <new>


namespace brixel::code {

// --- CScriptTable ----------------------------------------------------------------

int32_t CScriptTable::Add(std::string name, std::string_view source) {
  // Stays null for an empty name, so Unit() gives null for that index and CompileScripts skips it.
  std::unique_ptr<CCode> unit;
  if (!name.empty()) {
    unit = std::make_unique<CCode>(source, CodeSort::kProgram);
    // The index is Count() before the push, so it equals the new script's index; emplace keeps the
    // first script of a name, and a later duplicate does not replace it.
    index_.emplace(name, Count());
  }
  CCode* raw = unit.get();
  // Room first, so that the second push cannot fail and the tables stay in step.
  if (units_.size() == units_.capacity()) units_.reserve(2 * units_.size() + 16);
  scripts_.push_back(Script{std::move(name), std::move(unit)});
  // The pointer stays valid while scripts_ grows, because the unique_ptr owns the heap object and
  // moving it does not move that object.
  units_.push_back(raw);
  return Count() - 1;
}

std::optional<int32_t> CScriptTable::Find(std::string_view name) const {
  // index_ is keyed by std::string, so the view is copied into a string for the lookup.
  auto it = index_.find(std::string(name));
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

std::string_view CScriptTable::Name(int32_t index) const {
  // Out-of-range indices and gaps both give an empty name.
  if (index < 0 || index >= Count()) return {};
  return scripts_[index].name;
}

// --- CRuntime --------------------------------------------------------------------

void CMemoryReserve::Refill() {
  // Called after Release; a failed allocation leaves block_ null, and the next Refill tries again.
  if (block_) return;
  // Left untouched: an allocation fails when the address space runs out,
  // and the block's addresses count whether or not its pages were ever
  // written, while writing them would cost every start a few milliseconds.
  block_.reset(new (std::nothrow) char[kBytes]);
}

CRuntime::CRuntime(CVariableNames& names) : names(names), interpreter(*this) {}

platform::IFrameHost& CRuntime::FrameHost() {
  // A wired frame_host always wins, even after the own host was made.
  if (frame_host) return *frame_host;
  if (!own_frame_host_) own_frame_host_ = platform::CreateFrameHost();
  return *own_frame_host_;
}

CompileEnvironment CRuntime::Environment() {
  CompileEnvironment environment;
  environment.functions = {&scripts, extension_names, &functions};
  environment.constants = {resources, trigger_constants, &constants};
  environment.variables = &names;
  environment.operators = &operators;
  return environment;
}

bool CRuntime::CompileScripts() {
  for (int32_t i = 0; i < scripts.Count(); ++i) {
    CCode* unit = scripts.Unit(i);
    // Gaps (null units) count as success; the first failing script ends the loop.
    if (!unit || Compile(*unit)) continue;
    Report("COMPILATION ERROR in Script: " + std::string(scripts.Name(i)) + "\r" + recorder.Message(),
           Fatality::kFatal);
    // Cleared so that the next compilation's message does not carry this one.
    recorder.Clear();
    return false;
  }
  return true;
}

void CRuntime::Report(std::string_view message, Fatality fatality) {
  if (reporter) reporter->Report(message, fatality);
}

void CRuntime::ReportAction(std::string_view message, Fatality fatality) {
  if (!reporter) return;
  if (action) {
    reporter->ReportAction(message, fatality, *action);
  } else {
    reporter->Report(message, fatality);
  }
}

void CRuntime::ReportAtCall(std::string_view message) {
  // No known call site gives the bare message; otherwise the location becomes a second line after
  // a CR.
  const std::string location = interpreter.CallSiteLocation();
  if (location.empty()) {
    ReportAction(message);
    return;
  }
  ReportAction(std::string(message) + "\r" + location);
}

bool CRuntime::DefineUserConstants(std::span<const RUserConstant> user_constants,
                                   const std::function<void(const std::string&)>& show_message) {
  // The temporary instance lets built-in variables be read while the expressions are evaluated;
  // its id is 0 and its object index is -1.
  const std::shared_ptr<CInstanceBase> temporary =
      builtins ? builtins->NewInstance(0, -1) : std::make_shared<CInstanceBase>(0, -1);
  for (const RUserConstant& constant : user_constants) {
    std::string name(TrimBlanks(constant.name));
    if (!IsValidConstantName(name)) {
      show_message("Constant name " + name + "  is not valid.");
      return false;
    }
    CCode unit(constant.value, CodeSort::kExpression);
    RValue value;
    // Execute runs only when Compile succeeded; the recorder is cleared in both cases.
    bool ok = Compile(unit) && interpreter.Execute(temporary.get(), temporary.get(), unit, value);
    recorder.Clear();
    if (!ok) {
      show_message("Value for constant " + name + "  is not valid.");
      return false;
    }
    // Added before the next constant is compiled, so a later value may use an earlier name through
    // Environment().
    constants.Add(name, value);
  }
  return true;
}

std::ostream& CRuntime::DebugOutput() { return debug_output ? *debug_output : std::cout; }

}  // namespace brixel::code
