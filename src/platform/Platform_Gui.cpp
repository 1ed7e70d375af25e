// The Dear ImGui context of the forms; see Platform_Gui.h.
#include "platform/Platform_Gui.h"

#include <imgui.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace brixel::platform {

namespace {

// Virtual-key codes of the keys the forms use.
constexpr int kVkBack = 8, kVkTab = 9, kVkReturn = 13, kVkEscape = 27, kVkSpace = 32, kVkEnd = 35, kVkHome = 36,
              kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkDelete = 46, kVkShift = 16, kVkControl = 17;

uint32_t ToArgb(ImU32 abgr) {
  const uint32_t a = (abgr >> 24) & 0xFF, b = (abgr >> 16) & 0xFF, g = (abgr >> 8) & 0xFF, r = abgr & 0xFF;
  return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace

Gui::Gui() {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  const std::pair<ImGuiKey, int> keys[] = {
      {ImGuiKey_Tab, kVkTab},         {ImGuiKey_LeftArrow, kVkLeft}, {ImGuiKey_RightArrow, kVkRight},
      {ImGuiKey_UpArrow, kVkUp},      {ImGuiKey_DownArrow, kVkDown}, {ImGuiKey_Home, kVkHome},
      {ImGuiKey_End, kVkEnd},         {ImGuiKey_Delete, kVkDelete},  {ImGuiKey_Backspace, kVkBack},
      {ImGuiKey_Space, kVkSpace},     {ImGuiKey_Enter, kVkReturn},   {ImGuiKey_Escape, kVkEscape},
      {ImGuiKey_A, 'A'},              {ImGuiKey_C, 'C'},             {ImGuiKey_V, 'V'},
      {ImGuiKey_X, 'X'},              {ImGuiKey_Z, 'Z'},
  };
  for (const auto& [key, code] : keys) io.KeyMap[key] = code;
  ImGui::StyleColorsDark();
  ImGui::SetCurrentContext(previous ? previous : context_);
}

// The atlas with the default font is built the first time the fonts are
// used, not with the context: most runs never show a form, and building it
// is most of the work of making one (its texture is made by the graphics
// layer when a frame is first drawn). Fonts loaded later come after the
// default one, which stays the first.
void Gui::BuildAtlasOnce() {
  if (atlas_built_) return;
  atlas_built_ = true;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
  if (font_texture_) atlas->SetTexID(reinterpret_cast<ImTextureID>(*font_texture_));
}

Gui::~Gui() { ImGui::DestroyContext(context_); }

void Gui::FontCoverage(int& width, int& height, std::vector<uint8_t>& coverage) {
  ImGui::SetCurrentContext(context_);
  BuildAtlasOnce();
  unsigned char* pixels = nullptr;
  ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
  coverage.assign(pixels, pixels + static_cast<size_t>(width) * height);
}

void Gui::SetFontTexture(intptr_t texture) {
  ImGui::SetCurrentContext(context_);
  font_texture_ = texture;
  // Building the atlas forgets its texture: one not built yet takes it then.
  if (atlas_built_) ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(texture));
}

int Gui::Font(const std::string& file, float pixels) {
  ImGui::SetCurrentContext(context_);
  BuildAtlasOnce();
  pixels = std::clamp(pixels, 4.0f, 128.0f);
  for (const RLoadedFont& font : fonts_)
    if (font.file == file && font.pixels == pixels) return font.index;
  if (static_cast<int>(fonts_.size()) >= kMaxFonts) return -1;
  // ImGui reads TrueType and OpenType outlines only; other files (bitmap
  // fonts, Type 1) would stop it.
  std::string extension = std::filesystem::path(file).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  int index = -1;
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(file, error);
  std::ifstream in(file, std::ios::binary);
  if ((extension == ".ttf" || extension == ".otf") && !error && size > 12 && size < (64u << 20) && in) {
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first four bytes of a TrueType or OpenType outline font.
    const bool outline = bytes.size() > 12 && (std::memcmp(bytes.data(), "\0\1\0\0", 4) == 0 ||
                                               std::memcmp(bytes.data(), "OTTO", 4) == 0 ||
                                               std::memcmp(bytes.data(), "true", 4) == 0);
    if (outline) {
      // The atlas owns the copy and frees it with ImGui's allocator.
      void* data = ImGui::MemAlloc(bytes.size());
      std::memcpy(data, bytes.data(), bytes.size());
      ImFontAtlas* atlas = ImGui::GetIO().Fonts;
      // Latin-1, the typographic punctuation (dashes, quotes, bullets), the
      // euro and trade mark signs and Latin Extended-A: what game texts use.
      static const ImWchar kRanges[] = {0x0020, 0x017F, 0x2000, 0x206F, 0x20AC, 0x20AC, 0x2122, 0x2122, 0};
      if (atlas->AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), pixels, nullptr, kRanges)) {
        index = atlas->Fonts.Size - 1;
        fonts_changed_ = true;
      }
    }
  }
  fonts_.push_back({file, pixels, index});
  return index;
}

bool Gui::TakeFontsChanged() {
  const bool changed = fonts_changed_;
  fonts_changed_ = false;
  return changed;
}

// A frame takes at most one change of each key and mouse button, and no
// mouse move after a button changed: ImGui sees only the state at the start
// of the frame, so a press and its release in one frame would never press
// anything. What follows the first change that does not fit waits, in
// order, for the next frame.
size_t Gui::EventsForThisFrame(const std::vector<InputEvent>& queue) {
  bool button_changed[3] = {false, false, false};
  std::bitset<kKeyCount> key_changed;
  bool any_button_changed = false;
  for (size_t i = 0; i < queue.size(); ++i) {
    const InputEvent& e = queue[i];
    switch (e.kind) {
      case InputEventKind::kKeyDown:
      case InputEventKind::kKeyUp:
        if (e.code < 0 || e.code >= kKeyCount) break;
        if (key_changed.test(static_cast<size_t>(e.code))) return i;
        key_changed.set(static_cast<size_t>(e.code));
        break;
      case InputEventKind::kButtonDown:
      case InputEventKind::kButtonUp:
        if (e.code < 1 || e.code > 3) break;
        if (button_changed[e.code - 1]) return i;
        button_changed[e.code - 1] = any_button_changed = true;
        break;
      case InputEventKind::kMouseMove:
        if (any_button_changed) return i;
        break;
      default: break;
    }
  }
  return queue.size();
}

void Gui::NewFrame(Size size, std::span<const InputEvent> events, float seconds) {
  ImGui::SetCurrentContext(context_);
  BuildAtlasOnce();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(size.width), static_cast<float>(size.height));
  io.DeltaTime = seconds > 0 ? seconds : 1.0f / 60;
  io.MouseWheel = 0;
  // A player that never stops clicking must not grow the queue for ever.
  if (waiting_.size() > kMostWaitingEvents) waiting_.clear();
  waiting_.insert(waiting_.end(), events.begin(), events.end());
  const size_t count = EventsForThisFrame(waiting_);
  for (size_t i = 0; i < count; ++i) {
    const InputEvent& e = waiting_[i];
    switch (e.kind) {
      case InputEventKind::kKeyDown:
      case InputEventKind::kKeyUp:
        if (e.code >= 0 && e.code < kKeyCount) io.KeysDown[e.code] = e.kind == InputEventKind::kKeyDown;
        if (e.code == kVkShift) io.KeyShift = e.kind == InputEventKind::kKeyDown;
        if (e.code == kVkControl) io.KeyCtrl = e.kind == InputEventKind::kKeyDown;
        break;
      case InputEventKind::kCharacter:
        if (e.code >= 32) io.AddInputCharacter(static_cast<unsigned int>(e.code));
        break;
      case InputEventKind::kMouseMove: io.MousePos = ImVec2(static_cast<float>(e.x), static_cast<float>(e.y)); break;
      case InputEventKind::kButtonDown:
      case InputEventKind::kButtonUp:
        if (e.code >= 1 && e.code <= 3) io.MouseDown[e.code - 1] = e.kind == InputEventKind::kButtonDown;
        break;
      case InputEventKind::kWheelUp: io.MouseWheel += 1; break;
      case InputEventKind::kWheelDown: io.MouseWheel -= 1; break;
      default: break;
    }
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(count));
  if (navigation_) {
    // Enter presses as Space does, except into a line being typed in.
    const bool enter = io.KeysDown[kVkReturn] && !io.WantTextInput;
    io.NavInputs[ImGuiNavInput_Activate] = pad_.activate || enter ? 1.0f : 0.0f;
    io.NavInputs[ImGuiNavInput_Cancel] = pad_.cancel ? 1.0f : 0.0f;
    io.NavInputs[ImGuiNavInput_DpadUp] = pad_.up ? 1.0f : 0.0f;
    io.NavInputs[ImGuiNavInput_DpadDown] = pad_.down ? 1.0f : 0.0f;
    io.NavInputs[ImGuiNavInput_DpadLeft] = pad_.left ? 1.0f : 0.0f;
    io.NavInputs[ImGuiNavInput_DpadRight] = pad_.right ? 1.0f : 0.0f;
  }
  ImGui::NewFrame();
}

void Gui::DropWaitingEvents() {
  waiting_.clear();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
  std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
  io.KeyCtrl = io.KeyShift = io.KeyAlt = false;
}

void Gui::SetNavigation(bool on) {
  ImGui::SetCurrentContext(context_);
  navigation_ = on;
  pad_ = {};
  ImGuiIO& io = ImGui::GetIO();
  constexpr ImGuiConfigFlags kFlags = ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
  io.ConfigFlags = on ? io.ConfigFlags | kFlags : io.ConfigFlags & ~kFlags;
  io.BackendFlags =
      on ? io.BackendFlags | ImGuiBackendFlags_HasGamepad : io.BackendFlags & ~ImGuiBackendFlags_HasGamepad;
}

std::vector<GuiBatch> Gui::Render() {
  ImGui::SetCurrentContext(context_);
  ImGui::Render();
  std::vector<GuiBatch> batches;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      GuiBatch batch;
      batch.texture = reinterpret_cast<intptr_t>(cmd.GetTexID());
      batch.clip = {static_cast<int>(cmd.ClipRect.x), static_cast<int>(cmd.ClipRect.y),
                    static_cast<int>(cmd.ClipRect.z - cmd.ClipRect.x), static_cast<int>(cmd.ClipRect.w - cmd.ClipRect.y)};
      batch.vertices.reserve(cmd.ElemCount);
      for (unsigned i = 0; i < cmd.ElemCount; ++i) {
        const ImDrawVert& v = list->VtxBuffer[static_cast<int>(cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
        batch.vertices.push_back({v.pos.x, v.pos.y, 0, ToArgb(v.col), v.uv.x, v.uv.y});
      }
      batches.push_back(std::move(batch));
    }
  }
  return batches;
}

}  // namespace brixel::platform
