// The forms drawn in the game window with Dear ImGui: the message form with
// its picture, buttons and input line, pop-up menus, the colour and file
// choosers (Dialog_Files.h), the highscore table,
// the game information and splash screens (formatted text laid out by
// Info_Text.h), the debug window and the error form.
// A form is modal: until it closes the game does not step, while the window
// keeps being redrawn and answers the close button (which closes the form as
// Escape does). Each form is a small state: opened, then one frame at a
// time updated from that frame's input and drawn (CFormFrames), then done
// with its answer. A form the game opens waits inside game code: between
// its frames it hands control to the frame host (platform/Platform_Frame.h);
// where the host cannot wait it answers as the scripted presenter does. The
// runner's own forms (the player menu) are frames of the runner instead. Some stay open over the running game instead (see
// DrawOverlays): the game information that does not freeze the game, a
// splash screen that does not interrupt it, and the debug overlay.
//
// Scripted answers (--input form lines) and headless runs draw the form once
// (so a screenshot of that step shows it) and answer as the scripted
// presenter does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Platform_ErrorForm.h"
#include "platform/Platform_Frame.h"
#include "platform/Platform_Gui.h"
#include "system/Support_Forms.h"

namespace brixel::system {

// What a form needs of the game window.
class IFormScreen {
 public:
  virtual ~IFormScreen() = default;
  virtual platform::Size Area() = 0;
  // Keeps the picture now shown, to draw behind the form; Close lets it go.
  virtual void Open() = 0;
  virtual void Close() = 0;
  // Input since the last call, the mouse in area pixels.
  virtual void Poll(std::vector<platform::InputEvent>& events) = 0;
  virtual intptr_t ImageId(const data::TBitmap32& image) = 0;
  // Draws the kept picture and the batches, and shows them.
  virtual void Show(const std::vector<platform::GuiBatch>& batches) = 0;
  // After the first frame of a form: saves a screenshot scheduled for now.
  virtual void FirstFrameShown() = 0;
  // False once no player can answer (headless).
  virtual bool Interactive() = 0;
  // Hands the font atlas to the drawing again after fonts were added.
  virtual void RefreshFonts(platform::Gui& gui) = 0;
  // Hides the pointer over the window (a splash screen without it), or
  // gives back the one it had.
  virtual void HidePointer(bool /*hidden*/) {}
  // The id of one texture that each call fills with `image` (the frames of
  // a video), in ImGui frames.
  virtual intptr_t StreamImage(const data::TBitmap32& image) { return ImageId(image); }
  // A mouse event's place from window pixels to area pixels.
  virtual void MouseToArea(platform::InputEvent& /*event*/) {}
  // Keeps the frame drawn now as the picture of the held game (true), drawn
  // behind every DrawOver, or lets it go (false).
  virtual void Hold(bool /*keep*/) {}
  // Draws the batches over the frame being made (after the held picture,
  // when one is kept), without showing it.
  virtual void DrawOver(const std::vector<platform::GuiBatch>& /*batches*/) {}
  // The form's frames at the window's own size and pixels (the kept
  // picture shown as the window shows the game), or back at the game's area.
  virtual void UseWindowPixels(bool /*on*/) {}
};

// What a splash screen shows as its picture: its image, or the current
// frame of its video, which moves on in real time (with a player) or one
// frame a call (headless, never waiting; a loop plays once).
class CSplashPicture {
 public:
  explicit CSplashPicture(const RSplashView& view);
  bool Playing() const { return view_.video != nullptr; }
  // Moves a video on to `milliseconds` after it started; false once it
  // ended (an image never ends).
  bool Advance(int64_t milliseconds, bool real_time);
  // The view with the current frame as its image.
  const RSplashView& View() const { return view_; }
  // The picture's texture id, 0 for a text.
  intptr_t Texture(IFormScreen& screen);

 private:
  bool ReadFrame(bool loop);

  RSplashView view_;
  data::TBitmap32 next_;
  double next_time_ = 0;  // seconds after the start (of this round)
  double interval_ = 0.04;  // seconds between the last two frames
  bool next_ready_ = false;
  bool started_ = false;  // headless: the first frame was shown
  int64_t round_start_ = 0;  // milliseconds at which the current round of a loop begins
  bool fresh_ = true;  // the image changed since its texture was filled
  intptr_t texture_ = 0;
};

enum class OverlayFrame { kRunning, kHeld };

// One frame of a form in ImGui: updated from the frame's input and drawn;
// true once the form is done.
using FormFrame = std::function<bool(const std::vector<platform::InputEvent>&)>;

// A form on the screen as frames: opened when made (the picture now shown
// kept behind it), then Frame after Frame, each shown, and closed when it
// goes. A scripted form (an answer waits in the --input script, or no
// player can answer) is done after the second frame, when ImGui has laid it
// out and a screenshot of the step shows it, unless it runs `kClosed`
// (a video splash playing through without waiting).
class CFormFrames {
 public:
  enum class Until { kScripted, kClosed };
  // How it is worked and drawn: the game's forms with the mouse and their
  // own keys, at the game's area; the runner's own (the player menu) also
  // with the keys and a gamepad (platform::Gui::SetNavigation), at the
  // window's size.
  enum class Kind { kGameForm, kRunnerForm };
  CFormFrames(IFormScreen& screen, platform::Gui& gui, bool scripted, Until until = Until::kScripted,
              Kind kind = Kind::kGameForm);
  ~CFormFrames();
  CFormFrames(const CFormFrames&) = delete;
  CFormFrames& operator=(const CFormFrames&) = delete;

  // One frame of `draw`, shown; true once the form is done (also on a stop
  // request, as the window's close box would).
  bool Frame(const FormFrame& draw);
  bool Scripted() const { return scripted_; }
  // The gamepad's inputs held in the next frame (a runner's form).
  void SetPad(const platform::Gui::RPadNavigation& pad) { gui_.SetPadNavigation(pad); }

  // How long a form's frame lasts with a player, in microseconds.
  static constexpr int64_t kFrameMicroseconds = 15000;

 private:
  IFormScreen& screen_;
  platform::Gui& gui_;
  bool scripted_;
  Until until_;
  Kind kind_;
  int frame_ = 0;
};

class CGuiFormPresenter : public IFormPresenter {
 public:
  // Forms the game opens hand control to `host` between their frames.
  CGuiFormPresenter(IFormScreen& screen, platform::Gui& gui, CScriptedFormPresenter& scripted,
                    platform::IFrameHost& host);
  ~CGuiFormPresenter() override;

  RMessageAnswer Message(const RMessageRequest& request, const RMessageSettings& settings) override;
  int32_t Menu(const std::vector<std::string>& items, std::optional<std::pair<int32_t, int32_t>> at) override;
  int32_t Colour(int32_t preset) override;
  std::optional<std::string> FileName(const RFileRequest& request) override;
  std::string Highscores(const RScoreView& view) override;
  void Information(const data::GameInformation& info, const RRichText& text) override;
  void Splash(const RSplashView& view) override;
  bool WebPage(const std::string& address) override;
  DebugAction Debug(CDebugState& state, const std::function<RDebugView()>& refresh) override;

  // The error form ("Error Messages") over the game: the memo of the run's
  // errors with Ignore (when shown), Abort (also Enter, Escape and the close
  // button), Clear and Copy (which hands the memo to `copy`). Nothing when no
  // player can answer it.
  std::optional<platform::ErrorFormResult> ErrorForm(platform::CErrorMemo& memo, platform::IgnoreButton ignore,
                                                     const std::function<void(const std::string&)>& copy);

  // --- Forms open over the running game ---------------------------------------
  // The game information shown without freezing the game, a splash screen
  // (image, text or video) that does not interrupt it, and in debug mode the
  // debug overlay are drawn over every frame of the room. Each input event
  // passes TakeInput before the game sees it; the forms take what is meant
  // for them:
  // - the information window: Escape and F1 close it; clicks and the wheel
  //   over it;
  // - a splash screen: the key or click that stops it (a click on it), as
  //   its settings allow; clicks and the wheel over it;
  // - the debug overlay: F12 shows or hides it; Pause pauses and continues
  //   the game (only with a player: headless, Pause opens the scripted debug
  //   window); F10 runs one step while paused; clicks and the wheel over it,
  //   keys while one of its lines is being edited, and every key and click
  //   while the game is paused.
  // The release of a key or button the forms took is theirs too. The rest
  // (and every pointer move) goes to the game.
  void TakeInput(std::vector<platform::InputEvent>& events);
  // Draws the open forms over the frame just drawn (kHeld: over the picture
  // kept when the debug overlay paused the game).
  void DrawOverlays(OverlayFrame frame);
  // Debug mode: the overlay over `state`, read again by `refresh` (every
  // step while shown, and after the player changed something).
  void SetDebug(CDebugState* state, std::function<RDebugView()> refresh);
  // At a step's start: true when the debug overlay holds the game (paused,
  // no single step asked for); the held frame was drawn. A single step asked
  // for is let through once.
  bool HoldStep();
  // Hears true at the first step the overlay's pause holds and false at the
  // first it lets through (a single step too, which then plays its sounds),
  // or as the presenter goes while holding: the sounds wait meanwhile.
  void SetDebugHold(std::function<void(bool held)> held);
  // How long a step of the game lasts, in milliseconds (1000 / room
  // speed). Headless, the forms over the game count their delays in steps
  // drawn (a step is this long) instead of on the wall clock; none: 1/30 s.
  void SetStepLength(std::function<int64_t()> milliseconds);
  // True while any form is open over the game.
  bool OverlaysOpen() const;
  // Whether a player answers the next form (none is scripted, and someone
  // can press a key), rather than the --input script or the defaults.
  bool PlayerAnswers() { return screen_.Interactive() && !scripted_.HasAnswer(); }
  // A form of the runner's own (the player menu) as frames the runner
  // drives (CFormFrames::Frame), or nothing while another form draws
  // (frames cannot nest). Scripted when a scripted answer waits or no
  // player can answer.
  std::unique_ptr<CFormFrames> OpenCustom();
  // Closes a form opened by OpenCustom.
  void CloseCustom(std::unique_ptr<CFormFrames> form);

 private:
  struct ROverlays;
  // Runs frames of `draw` until it returns true (closed), handing control
  // to the host between them; only the first frames when the answer is
  // scripted, nobody can answer or the host cannot wait for `what` (then
  // false), unless `until` says to run it until it closes (a video playing
  // through, without waiting).
  bool Run(std::string_view what, const FormFrame& draw, CFormFrames::Until until = CFormFrames::Until::kScripted);
  void OpenInformation(const data::GameInformation& info, const RRichText& text);
  void OpenSplash(const RSplashView& view);
  bool Takes(const platform::InputEvent& event);
  void DrawOpenForms(OverlayFrame frame);
  // The atlas index of the desktop's font of that name, size (points) and
  // style (1 bold, 2 italic, 3 both); -1 (ImGui's own font) when there is
  // none.
  int FontIndex(const std::string& name, int32_t points, int32_t style);
  // The atlas index (or -1) of the desktop's font for each face of the text.
  std::vector<std::pair<RTextStyle, int>> LoadTextFonts(const RRichText& text);

  IFormScreen& screen_;
  platform::Gui& gui_;
  CScriptedFormPresenter& scripted_;
  platform::IFrameHost& host_;
  std::vector<int> browsers_;  // started for web pages, until they end
  // Font files found for a name and style ("name/style"), or none.
  std::vector<std::pair<std::string, std::optional<std::string>>> font_files_;
  // True while the presenter draws a frame of its own or reads the game for
  // the debug overlay: a form the game asks for then answers as scripted,
  // since frames cannot nest.
  bool busy_ = false;
  std::unique_ptr<ROverlays> overlays_;
};

}  // namespace brixel::system
