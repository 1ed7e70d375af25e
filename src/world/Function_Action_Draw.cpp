// The drawing actions: sprites, backgrounds, text in the action font, shapes,
// the score, lives and health, and the drawing colour. Positions are offsets
// from self when the relative flag is set. They draw through the drawing
// functions, so they obey the same target, colour and alpha.
#include <algorithm>
#include <cmath>

#include "code/Function_Main.h"
#include "graphics/Graphics_Drawing.h"
#include "world/Function_Action_Internal.h"

namespace brixel::world::action {

namespace {

// Text is drawn in the action font with its alignment; the drawing
// functions' own font and alignment come back afterwards.
void DrawInActionFont(RFunctionCall& call, CWorld& world, Delegate draw, std::initializer_list<RValue> args) {
  graphics::CDrawing* drawing = world.drawing;
  if (!drawing) return;
  const CActionState& state = ActionState(call);
  const int32_t font = drawing->font, halign = drawing->halign, valign = drawing->valign;
  drawing->font = state.font;
  drawing->halign = state.halign;
  drawing->valign = state.valign;
  CallDelegate(call, draw, args);
  drawing->font = font;
  drawing->halign = halign;
  drawing->valign = valign;
}

// A value as action_draw_variable writes it: a string unchanged, a real as
// `string` writes it (whole numbers as integers, others with 2 decimals).
std::string Written(const RValue& value) { return value.IsString() ? value.Str() : code::FormatReal(value.Real()); }

void DrawSprite(RFunctionCall& call, CWorld& world) {
  if (!world.game.sprites.Exists(call.Int(0))) return call.Error("Trying to draw a non-existing sprite.");
  double image = call.Real(3);
  if (image < 0) image = Self(call) ? Self(call)->ImageIndex() : 0;
  CallDelegate(call, Delegate::kDrawSprite, {call.Arg(0), image, X(call, 1), Y(call, 2)});
}

void DrawBackground(RFunctionCall& call, CWorld& world) {
  if (!world.game.backgrounds.Exists(call.Int(0))) return call.Error("Trying to draw a non-existing background.");
  CallDelegate(call, Flag(call, 3) ? Delegate::kDrawBackgroundTiled : Delegate::kDrawBackground,
               {call.Arg(0), X(call, 1), Y(call, 2)});
}

void DrawText(RFunctionCall& call, CWorld& world) {
  DrawInActionFont(call, world, Delegate::kDrawText, {X(call, 1), Y(call, 2), call.Arg(0)});
}

void DrawTextTransformed(RFunctionCall& call, CWorld& world) {
  DrawInActionFont(call, world, Delegate::kDrawTextTransformed,
                   {X(call, 1), Y(call, 2), call.Arg(0), call.Arg(3), call.Arg(4), call.Arg(5)});
}

void DrawVariable(RFunctionCall& call, CWorld& world) {
  DrawInActionFont(call, world, Delegate::kDrawText, {X(call, 1), Y(call, 2), Text(Written(call.Arg(0)))});
}

// Caption then value, as the score and lives actions draw them.
template <int32_t CWorld::*Value>
void DrawValue(RFunctionCall& call, CWorld& world) {
  const std::string text = Written(call.Arg(2)) + std::to_string(world.*Value);
  DrawInActionFont(call, world, Delegate::kDrawText, {X(call, 0), Y(call, 1), Text(text)});
}

// Drawing more lives than this would only stall the game: they lie far
// outside any room.
constexpr int32_t kMostLifeImages = 10000;

void DrawLifeImages(RFunctionCall& call, CWorld& world) {
  const data::CSprite* sprite = world.game.sprites.Get(call.Int(2));
  if (!sprite) return;
  const double x = X(call, 0), y = Y(call, 1);
  const int32_t count = std::min(world.lives, kMostLifeImages);
  for (int32_t i = 0; i < count; ++i)
    CallDelegate(call, Delegate::kDrawSprite, {call.Arg(2), 0.0, x + i * sprite->Width(), y});
}

// --- The health bar -----------------------------------------------------------------------

constexpr int32_t kBlack = 0x000000, kGray = 0x808080, kWhite = 0xFFFFFF, kRed = 0x0000FF, kYellow = 0x00FFFF,
                  kLime = 0x00FF00;
// The colour names in the order of the colour arguments: none (back only),
// black, gray, silver, white, maroon, green, olive, navy, purple, teal, red,
// lime, yellow, blue, fuchsia, aqua.
constexpr int32_t kNamedColours[] = {kBlack,   kGray,    0xC0C0C0, kWhite,   0x000080, 0x008000, 0x008080, 0x800000,
                                     0x800080, 0x808000, kRed,     kLime,    kYellow,  0xFF0000, 0xFF00FF, 0xFFFF00};

// From `empty` at 0 through `middle` at 0.5 to `full` at 1.
int32_t ThreeStops(int32_t empty, int32_t middle, int32_t full, double amount) {
  return amount < 0.5 ? graphics::MergeColour(empty, middle, amount * 2)
                      : graphics::MergeColour(middle, full, (amount - 0.5) * 2);
}

int32_t BarColour(int32_t bar, double amount) {
  if (bar == 0) return ThreeStops(kRed, kYellow, kLime, amount);
  if (bar == 1) return ThreeStops(kBlack, kGray, kWhite, amount);
  if (bar >= 2 && bar <= 17) return kNamedColours[bar - 2];
  return kBlack;
}

void DrawHealth(RFunctionCall& call, CWorld& world) {
  const double health = std::isnan(world.health) ? 0 : std::clamp(world.health, 0.0, 100.0);
  const int32_t back = call.Int(4);
  const double back_colour = back >= 1 && back <= 16 ? kNamedColours[back - 1] : kBlack;
  const double bar = BarColour(call.Int(5), health / 100);
  const RValue show_back = Bool(back > 0 && back <= 16);
  CallDelegate(call, Delegate::kDrawHealthbar,
               {X(call, 0), Y(call, 1), X(call, 2), Y(call, 3), health, back_colour, bar, bar, 0.0, show_back,
                show_back});
}

// --- Shapes and state ---------------------------------------------------------------------

template <Delegate Shape>
void DrawBox(RFunctionCall& call, CWorld&) {
  CallDelegate(call, Shape, {X(call, 0), Y(call, 1), X(call, 2), Y(call, 3), call.Arg(4)});
}

void GradientHor(RFunctionCall& call, CWorld&) {
  CallDelegate(call, Delegate::kDrawRectangleColor,
               {X(call, 0), Y(call, 1), X(call, 2), Y(call, 3), call.Arg(4), call.Arg(5), call.Arg(5), call.Arg(4),
                0.0});
}
void GradientVert(RFunctionCall& call, CWorld&) {
  CallDelegate(call, Delegate::kDrawRectangleColor,
               {X(call, 0), Y(call, 1), X(call, 2), Y(call, 3), call.Arg(4), call.Arg(4), call.Arg(5), call.Arg(5),
                0.0});
}
void EllipseGradient(RFunctionCall& call, CWorld&) {
  CallDelegate(call, Delegate::kDrawEllipseColor,
               {X(call, 0), Y(call, 1), X(call, 2), Y(call, 3), call.Arg(4), call.Arg(5), 0.0});
}

void DrawLine(RFunctionCall& call, CWorld&) {
  CallDelegate(call, Delegate::kDrawLine, {X(call, 0), Y(call, 1), X(call, 2), Y(call, 3)});
}
void DrawArrow(RFunctionCall& call, CWorld&) {
  CallDelegate(call, Delegate::kDrawArrow, {X(call, 0), Y(call, 1), X(call, 2), Y(call, 3), call.Arg(4)});
}

void Colour(RFunctionCall& call, CWorld&) { CallDelegate(call, Delegate::kDrawSetColor, {call.Arg(0)}); }

void Font(RFunctionCall& call, CWorld& world) {
  CActionState& state = ActionState(call);
  state.font = world.game.fonts.Exists(call.Int(0)) ? call.Int(0) : -1;
  state.halign = std::clamp(call.Int(1), 0, 2);
}

void Fullscreen(RFunctionCall& call, CWorld&) {
  const int32_t mode = call.Int(0);
  bool full = mode == 2;
  if (mode != 1 && mode != 2) full = !Truth(CallDelegate(call, Delegate::kWindowGetFullscreen, {}));
  CallDelegate(call, Delegate::kWindowSetFullscreen, {Bool(full)});
}

void Snapshot(RFunctionCall& call, CWorld&) { CallDelegate(call, Delegate::kScreenSave, {call.Arg(0)}); }

void Effect(RFunctionCall& call, CWorld&) {
  CallDelegate(call, Flag(call, 5) ? Delegate::kEffectCreateAbove : Delegate::kEffectCreateBelow,
               {call.Arg(0), X(call, 1), Y(call, 2), call.Arg(3), call.Arg(4)});
}

constexpr code::RFunctionHandler kHandlers[] = {
    {"action_draw_sprite", InWorld<DrawSprite>},
    {"action_draw_background", InWorld<DrawBackground>},
    {"action_draw_text", InWorld<DrawText>},
    {"action_draw_text_transformed", InWorld<DrawTextTransformed>},
    {"action_draw_variable", InWorld<DrawVariable>},
    {"action_draw_rectangle", InWorld<DrawBox<Delegate::kDrawRectangle>>},
    {"action_draw_ellipse", InWorld<DrawBox<Delegate::kDrawEllipse>>},
    {"action_draw_gradient_hor", InWorld<GradientHor>},
    {"action_draw_gradient_vert", InWorld<GradientVert>},
    {"action_draw_ellipse_gradient", InWorld<EllipseGradient>},
    {"action_draw_line", InWorld<DrawLine>},
    {"action_draw_arrow", InWorld<DrawArrow>},
    {"action_draw_score", InWorld<DrawValue<&CWorld::score>>},
    {"action_draw_life", InWorld<DrawValue<&CWorld::lives>>},
    {"action_draw_life_images", InWorld<DrawLifeImages>},
    {"action_draw_health", InWorld<DrawHealth>},
    {"action_color", InWorld<Colour>},
    {"action_font", InWorld<Font>},
    {"action_fullscreen", InWorld<Fullscreen>},
    {"action_snapshot", InWorld<Snapshot>},
    {"action_effect", InWorld<Effect>},
};

}  // namespace

}  // namespace brixel::world::action

namespace brixel::code {
std::span<const RFunctionHandler> ActionDrawHandlers() { return world::action::kHandlers; }
}  // namespace brixel::code
