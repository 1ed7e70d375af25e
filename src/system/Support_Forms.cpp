// The scripted presenter and the forms' state; see Support_Forms.h.
#include "system/Support_Forms.h"

#include <algorithm>
#include <iostream>

namespace brixel::system {

namespace {

// The text without the blank the layout appends.
std::string_view Shown(const std::string& text) {
  // Drops a single trailing blank only, so the logged text matches what the form shows.
  std::string_view view = text;
  if (!view.empty() && view.back() == ' ') view.remove_suffix(1);
  return view;
}

}  // namespace

// Every "|" ends an item, so "a||b" gives "a", "" and "b", a trailing bar adds an empty last item,
// and an empty text gives one empty item.
std::vector<std::string> MenuItems(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    const size_t bar = text.find('|', start);
    items.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return items;
    start = bar + 1;
  }
}

std::vector<int32_t> MenuNumbers(const std::vector<std::string>& items) {
  std::vector<int32_t> numbers;
  int32_t next = 0;
  // Separators get -1 and do not advance the count: "Open", "-", "Quit" gives 0, -1, 1.
  for (const std::string& item : items) numbers.push_back(item == "-" ? -1 : next++);
  return numbers;
}

bool CScriptedFormPresenter::HasAnswer() const {
  // Forms of the first room's start come before step 1 and count as in it.
  const int64_t now = std::max<int64_t>(step_ ? step_() : 0, 1);
  // Only the front answer is looked at, so answers are used in script order, and one whose step
  // has not come holds back every answer after it.
  return !answers_.empty() && answers_.front().step <= now;
}

std::optional<RFormAnswer> CScriptedFormPresenter::Take() {
  if (!HasAnswer()) return std::nullopt;
  RFormAnswer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

void CScriptedFormPresenter::Refuse(const RFormAnswer& answer, const std::string& choices) {
  // For example "in.txt:4: form 5: this menu has the items 0 to 2 and -1 (none)"; without a source
  // the text starts at "form".
  const std::string message = answer.source + (answer.source.empty() ? "" : ": ") + "form " +
                              std::to_string(answer.button) + ": " + choices;
  if (wrong_answer) wrong_answer(message);
  else out_ << message << std::endl;
}

namespace {

// "buttons 1 (Yes), 3 (No) and 0 (Escape)"
std::string MessageChoices(const RMessageRequest& request) {
  std::string list;
  for (int32_t b = 1; b <= 3; ++b) {
    const std::string& label = request.labels[static_cast<size_t>(b - 1)];
    if (!label.empty()) list += std::to_string(b) + " (" + ButtonCaption(label) + "), ";
  }
  // The last ", " is cut before " and " is added; with no labels at all the text names only 0
  // (Escape).
  return "this message has the buttons " + list.substr(0, list.empty() ? 0 : list.size() - 2) +
         (list.empty() ? "" : " and ") + "0 (Escape)";
}

}  // namespace

RMessageAnswer CScriptedFormPresenter::Message(const RMessageRequest& request, const RMessageSettings&) {
  out_ << Shown(request.text) << std::endl;
  // The default is DefaultButton's choice with the preset input. A refused button keeps it, while
  // a scripted text still replaces the input whenever the form has an input line.
  RMessageAnswer answer{DefaultButton(request), request.input_text};
  if (std::optional<RFormAnswer> scripted = Take()) {
    const int32_t b = scripted->button;
    if (b == 0 || (b >= 1 && b <= 3 && !request.labels[static_cast<size_t>(b - 1)].empty())) answer.button = b;
    else Refuse(*scripted, MessageChoices(request));
    if (scripted->text && request.input) answer.input = *scripted->text;
  }
  return answer;
}

int32_t CScriptedFormPresenter::Menu(const std::vector<std::string>& items,
                                     std::optional<std::pair<int32_t, int32_t>>) {
  std::string line = "Menu:";
  for (size_t i = 0; i < items.size(); ++i) line += (i ? "|" : " ") + items[i];
  out_ << line << std::endl;
  std::optional<RFormAnswer> scripted = Take();
  if (!scripted) return -1;
  int32_t count = 0;
  // The count is the highest item number plus one, so only real items and -1 are accepted; with no
  // scripted answer no item is chosen.
  for (int32_t number : MenuNumbers(items)) count = std::max(count, number + 1);
  if (scripted->button >= -1 && scripted->button < count) return scripted->button;
  Refuse(*scripted, "this menu has the items 0 to " + std::to_string(count - 1) + " and -1 (none)");
  return -1;
}

int32_t CScriptedFormPresenter::Colour(int32_t preset) {
  out_ << "Colour: " << preset << std::endl;
  std::optional<RFormAnswer> scripted = Take();
  if (!scripted) return preset;
  // No answer, or a refused one, keeps the preset colour.
  if (scripted->button >= -1 && scripted->button <= 0xFFFFFF) return scripted->button;
  Refuse(*scripted, "the colour chooser takes a colour from 0 to 16777215, or -1 (cancel)");
  return preset;
}

std::optional<std::string> CScriptedFormPresenter::FileName(const RFileRequest& request) {
  out_ << (request.kind == FileDialog::kDirectory ? "Folder: " : "File: ") << request.name << std::endl;
  std::optional<RFormAnswer> scripted = Take();
  // No answer cancels; button 1 takes the scripted text, or the starting name when no text is
  // given.
  if (!scripted || scripted->button == 0) return std::nullopt;
  if (scripted->button != 1) {
    Refuse(*scripted, "the file chooser takes 1 (choose TEXT) or 0 (cancel)");
    return std::nullopt;
  }
  return scripted->text.value_or(request.name);
}

std::string CScriptedFormPresenter::Highscores(const RScoreView& view) {
  // The new rank shows the name entered for it (no text caret in a log).
  std::optional<RFormAnswer> scripted = view.new_rank > 0 ? Take() : std::nullopt;
  const std::string typed = scripted && scripted->text ? *scripted->text : std::string();
  out_ << view.options.caption << std::endl;
  for (int32_t rank = 1; rank <= kScoreRanks; ++rank) {
    const RScoreEntry& row = view.rows[static_cast<size_t>(rank - 1)];
    // Ranks never filled keep RScoreEntry's "<nobody>" and are shown with the options' own text
    // for it.
    const std::string& name = row.name == "<nobody>" ? view.options.nobody : row.name;
    out_ << rank << ". " << (rank == view.new_rank ? typed : name) << " " << row.score << std::endl;
  }
  out_ << view.options.bottom << std::endl;
  return typed;
}

void CScriptedFormPresenter::Information(const data::GameInformation&, const RRichText& text) {
  out_ << text.PlainText() << std::endl;
}

void CScriptedFormPresenter::Splash(const RSplashView& view) {
  if (view.kind == SplashKind::kImage) out_ << "Image: " << view.name << std::endl;
  else if (view.kind == SplashKind::kVideo)
    out_ << "Video: " << view.name << " (" << view.image.width << "x" << view.image.height << ")" << std::endl;
  else out_ << view.text.PlainText() << std::endl;
}

bool CScriptedFormPresenter::WebPage(const std::string& address) {
  out_ << "Web page: " << address << std::endl;
  return true;
}

DebugAction CScriptedFormPresenter::Debug(CDebugState& state, const std::function<RDebugView()>& refresh) {
  std::optional<RFormAnswer> scripted = Take();
  // The watch is added before refresh so that the printed view already holds its value.
  if (scripted && scripted->text) state.AddWatch(*scripted->text);
  const RDebugView view = refresh();
  out_ << "Debug: room " << view.room << ", step " << view.step << ", " << view.instance_count << " instances"
       << std::endl;
  for (const RDebugWatch& watch : state.watches) out_ << "  " << watch.expression << " = " << watch.value << std::endl;
  if (!scripted) return DebugAction::kContinue;
  if (scripted->button == 1) return DebugAction::kStep;
  if (scripted->button == 2) return DebugAction::kEndGame;
  if (scripted->button != 0) Refuse(*scripted, "the debug window takes 0 (continue), 1 (step) or 2 (end the game)");
  return DebugAction::kContinue;
}

CForms::CForms() = default;

IFormPresenter& CForms::Presenter() {
  if (presenter) return *presenter;
  // Made on first use only when no presenter was given, with no scripted answers and no step
  // source, so it prints every form to standard error and always takes the defaults.
  if (!fallback_) fallback_ = std::make_unique<CScriptedFormPresenter>(std::cerr, std::vector<RFormAnswer>{}, nullptr);
  return *fallback_;
}

}  // namespace brixel::system
