// The highscore functions: the table kept in the player's store, the form's
// options, showing the form with the name entry, and draw_highscore.
#include <vector>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "graphics/Graphics_Drawing.h"
#include "system/Support_Forms.h"
#include "world/World_Main.h"

namespace brixel::system {

using code::RFunctionCall;

namespace {

// When no world is loaded, game id 0 is used.
int32_t GameId(const code::CRuntime& runtime) { return runtime.world ? runtime.world->game.game_id : 0; }

// The table is built fresh on each call from the shared score store and the current game id.
TScoreTable Table(RFunctionCall& c) { return TScoreTable(Forms(c.runtime).ScoreStore(), GameId(c.runtime)); }

// Inserts the score with an empty name, shows the form, then writes the
// name typed for the new rank.
void ShowTable(RFunctionCall& c, int32_t score) {
  CForms& forms = Forms(c.runtime);
  TScoreTable table = Table(c);
  RScoreView view;
  view.options = forms.score;
  // The background comes from the index held in the score options. An unknown index, a missing
  // world or an empty image leaves view.background untouched.
  if (data::CBackground* background =
          c.runtime.world ? c.runtime.world->game.backgrounds.Get(forms.score.background) : nullptr) {
    background->image.Unpack();
    if (!background->image.Empty()) view.background = &background->image;
  }
  // The rows are read after the insert, so the form already shows the new entry. The typed name is
  // written only when the rank is positive.
  view.new_rank = table.Insert("", score);
  view.rows = table.All();
  const std::string name = forms.Presenter().Highscores(view);
  if (view.new_rank > 0) table.Set(view.new_rank, {name, score});
  ClearInputAfterForm(c.runtime);
}

void HighscoreShow(RFunctionCall& c) { ShowTable(c, c.Int(0)); }

// Argument 0 is the score. Arguments 1 to 6 overwrite the stored options before the form is shown,
// so they also apply to later highscore_show calls.
void HighscoreShowExt(RFunctionCall& c) {
  RScoreOptions& options = Forms(c.runtime).score;
  options.background = c.Int(1);
  options.border = c.Real(2) >= 0.5;
  options.new_colour = c.Int(3);
  options.other_colour = c.Int(4);
  options.font_name = c.Str(5);
  options.font_size = c.Int(6);
  ShowTable(c, c.Int(0));
}

void SetBackground(RFunctionCall& c) { Forms(c.runtime).score.background = c.Int(0); }
// An argument of 0.5 or more turns the border on.
void SetBorder(RFunctionCall& c) { Forms(c.runtime).score.border = c.Real(0) >= 0.5; }

void SetColors(RFunctionCall& c) {
  RScoreOptions& options = Forms(c.runtime).score;
  options.form_colour = c.Int(0);
  options.new_colour = c.Int(1);
  options.other_colour = c.Int(2);
}

void SetFont(RFunctionCall& c) {
  RScoreOptions& options = Forms(c.runtime).score;
  options.font_name = c.Str(0);
  options.font_size = c.Int(1);
  options.font_style = c.Int(2);
}

void SetStrings(RFunctionCall& c) {
  RScoreOptions& options = Forms(c.runtime).score;
  options.caption = c.Str(0);
  options.nobody = c.Str(1);
  options.bottom = c.Str(2);
}

void Clear(RFunctionCall& c) { Table(c).Clear(); }
// The name and score are inserted directly, with no form shown.
void Add(RFunctionCall& c) { Table(c).Insert(c.Str(0), c.Int(1)); }

void AddCurrent(RFunctionCall& c) {
  if (!c.runtime.world) return;
  const int32_t score = c.runtime.world->score;
  TScoreTable table = Table(c);
  // The name prompt appears only when the score at least equals the entry at rank kScoreRanks. For
  // example, if that entry scores 100, a score of 100 asks for a name and 99 returns silently.
  if (score < table.Get(kScoreRanks).score) return;
  CForms& forms = Forms(c.runtime);
  const RMessageRequest question =
      InputRequest(MessageLineBreaks("You reached a place in the highscore table.\rPlease provide your name."), "player");
  const RMessageAnswer answer = forms.Presenter().Message(question, forms.message);
  table.Insert(answer.input, score);
  ClearInputAfterForm(c.runtime);
}

// Argument 0 is passed straight to Get as the rank.
void Value(RFunctionCall& c) { c.result = Table(c).Get(c.Int(0)).score; }
void Name(RFunctionCall& c) { c.result = code::RValue(Table(c).Get(c.Int(0)).name); }

// Calls a drawing function through the registry, as game code would.
void CallBuiltin(code::CRuntime& runtime, RFunctionCall& caller, const char* name, std::vector<code::RValue> args) {
  // The name is looked up on every call, and nothing happens when it is not registered. The call
  // reuses the caller's self and other, points into args, which lives until the handler returns,
  // and discards the result.
  const std::optional<int32_t> index = runtime.functions.Find(name);
  if (!index) return;
  code::RValue result;
  RFunctionCall call{runtime, caller.self, caller.other, *index, static_cast<int32_t>(args.size()), args.data(),
                     result};
  runtime.functions.Handler(*index)(call);
}

// Ten rows of height round((y2 - y1) / 10): the name from x1, the score
// ending at x2, in the drawing colour and font.
void DrawHighscore(RFunctionCall& c) {
  if (!c.runtime.world || !c.runtime.world->drawing) return;
  graphics::CDrawing& drawing = *c.runtime.world->drawing;
  const double x1 = c.Real(0), y1 = c.Real(1), x2 = c.Real(2);
  // For example, y1 100 and y2 300 give a height of 20, so the rows start at 100, 120, …, 280.
  const int32_t height = code::RoundToInt32((c.Real(3) - y1) / 10);
  const std::array<RScoreEntry, kScoreRanks> rows = Table(c).All();
  // The alignment is saved here and restored after the loop, because each row sets it twice.
  const int32_t halign = drawing.halign;
  for (int32_t i = 0; i < kScoreRanks; ++i) {
    // Rows are spaced by the rounded height, so rounding can shift the last row slightly away from
    // y2.
    const double y = y1 + i * height;
    drawing.halign = graphics::kAlignStart;
    CallBuiltin(c.runtime, c, "draw_text", {x1, y, code::RValue(rows[static_cast<size_t>(i)].name)});
    drawing.halign = graphics::kAlignEnd;
    CallBuiltin(c.runtime, c, "draw_text", {x2, y, code::RValue(std::to_string(rows[static_cast<size_t>(i)].score))});
  }
  drawing.halign = halign;
}

// These handlers are exposed as a span through ScoreHandlers below.
constexpr code::RFunctionHandler kHandlers[] = {
    {"highscore_show", HighscoreShow},     {"highscore_show_ext", HighscoreShowExt},
    {"highscore_set_background", SetBackground}, {"highscore_set_border", SetBorder},
    {"highscore_set_colors", SetColors},   {"highscore_set_font", SetFont},
    {"highscore_set_strings", SetStrings}, {"highscore_clear", Clear},
    {"highscore_add", Add},                {"highscore_add_current", AddCurrent},
    {"highscore_value", Value},            {"highscore_name", Name},
    {"draw_highscore", DrawHighscore},
};

}  // namespace

}  // namespace brixel::system

namespace brixel::code {
// The span views an array with static storage, so it stays valid for the whole program.
std::span<const RFunctionHandler> ScoreHandlers() { return system::kHandlers; }
}  // namespace brixel::code
