// Function_Resource, fonts: read, added from the system's fonts by family
// name or from a sprite's frames, replaced and deleted while the game runs
// (see Resource_Runtime.h and docs/runtime-resources.md).
#include <string>

#include "code/Function_Main.h"
#include "graphics/Function_Graphics.h"
#include "world/Resource_Runtime.h"

namespace brixel::graphics {

namespace {

using code::RFunctionCall;
using code::RValue;
using data::CFont;
using data::CGameData;
using world::CWorld;
using world::Existing;
using world::WorldOf;

template <class Get>
void FontProperty(RFunctionCall& call, Get get) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  if (const CFont* font = Existing(call, world->game.fonts, 0, "font")) call.result = get(*font);
}

void FontGetFontname(RFunctionCall& call) { FontProperty(call, [](const CFont& f) { return RValue(f.font_name); }); }
void FontGetSize(RFunctionCall& call) { FontProperty(call, [](const CFont& f) { return RValue(f.size); }); }
void FontGetBold(RFunctionCall& call) { FontProperty(call, [](const CFont& f) { return RValue(f.bold ? 1 : 0); }); }
void FontGetItalic(RFunctionCall& call) {
  FontProperty(call, [](const CFont& f) { return RValue(f.italic ? 1 : 0); });
}
void FontGetFirst(RFunctionCall& call) {
  FontProperty(call, [](const CFont& f) { return RValue(f.first_character); });
}
void FontGetLast(RFunctionCall& call) { FontProperty(call, [](const CFont& f) { return RValue(f.last_character); }); }

void FontDelete(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  if (!world || !world::DeleteResource(call, world->game.fonts, call.Int(0))) return;
  if (world->drawing) world->drawing->textures.ForgetFont(call.Int(0));
}

constexpr code::RFunctionHandler kHandlers[] = {
    {"font_name", world::ResourceName<&CGameData::fonts>},
    {"font_exists", world::ResourceExists<&CGameData::fonts>},
    {"font_get_name", world::ResourceName<&CGameData::fonts>},
    {"font_get_fontname", FontGetFontname},
    {"font_get_size", FontGetSize},
    {"font_get_bold", FontGetBold},
    {"font_get_italic", FontGetItalic},
    {"font_get_first", FontGetFirst},
    {"font_get_last", FontGetLast},
    {"font_delete", FontDelete},
};

}  // namespace

}  // namespace brixel::graphics

namespace brixel::code {
std::span<const RFunctionHandler> ResourceFontHandlers() { return graphics::kHandlers; }
}  // namespace brixel::code
