// Transition frames; see Graphics_Transition.h.
#include "graphics/Graphics_Transition.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brixel::graphics {
namespace {

double Round(double value) { return std::nearbyint(value); }

class CFrame {
 public:
  CFrame(CGraphics& graphics, const RTransitionFrame& frame)
      : g_(graphics), f_(frame), w_(frame.width), h_(frame.height) {}

  bool Draw() {
    const int kind = f_.kind;
    // The comma operator draws A whole, then B's part over it, and yields true; kind 1 is side 0,
    // the left.
    if (kind >= 1 && kind <= 4) return Old(), CreateFromSide(kind - 1, f_.fraction), true;
    if (kind == 5) return Old(), CreateFromCentre(), true;
    if (kind >= 6 && kind <= 9) return Old(), Shift(kind - 6), true;
    if (kind >= 10 && kind <= 13) return Interlaced(kind - 10), true;
    if (kind >= 14 && kind <= 17) return Push(kind - 14), true;
    if (kind == 18 || kind == 19) return Old(), Rotate(kind == 18 ? 1 : -1), true;
    if (kind == 20) return Old(), New(0, 0, f_.fraction), true;
    if (kind == 21) return FadeOutAndIn(), true;
    return false;
  }

 private:
  // Sides in the order left, right, top, bottom.
  static bool Horizontal(int side) { return side < 2; }
  static bool FromFar(int side) { return side == 1 || side == 3; }

  void Old(double x = 0, double y = 0, double alpha = 1) { g_.DrawTextureExt(f_.old_picture, {.x = x, .y = y, .alpha = alpha}); }
  void New(double x, double y, double alpha = 1) { g_.DrawTextureExt(f_.new_picture, {.x = x, .y = y, .alpha = alpha}); }
  // A part of B drawn in its own place.
  void NewPart(double left, double top, double width, double height) {
    // A part that rounds to nothing, as at fraction 0, draws nothing.
    if (width <= 0 || height <= 0) return;
    g_.DrawTexturePart(f_.new_picture, {left, top, width, height}, {.x = left, .y = top});
  }

  // Far sides anchor the strip at the far edge: 640 wide at fraction 0.25 from the right draws x
  // 480 to 640.
  void CreateFromSide(int side, double fraction) {
    if (Horizontal(side)) {
      const double width = Round(w_ * fraction);
      NewPart(FromFar(side) ? w_ - width : 0, 0, width, h_);
    } else {
      const double height = Round(h_ * fraction);
      NewPart(0, FromFar(side) ? h_ - height : 0, w_, height);
    }
  }

  void CreateFromCentre() {
    const double fraction = f_.fraction;
    NewPart(Round((w_ - w_ * fraction) * 0.5), Round((h_ - h_ * fraction) * 0.5), Round(w_ * fraction),
            Round(h_ * fraction));
  }

  // dx is what B still has to travel: 640 wide at 0.25 puts B at x -480 for side 0, with its right
  // 160 pixels showing.
  void Shift(int side) {
    const double dx = w_ - Round(w_ * f_.fraction), dy = h_ - Round(h_ * f_.fraction);
    switch (side) {
      case 0: New(-dx, 0); break;
      case 1: New(dx, 0); break;
      case 2: New(0, -dy); break;
      default: New(0, dy); break;
    }
  }

  // c counts the steps done. Strips w/steps wide appear at every other strip position, one more
  // per step, and past halfway B also grows from the side over the gaps. With 10 steps at 0.3, c
  // is 3 and strips at 0, 0.2w, 0.4w and 0.6w are drawn. With half 0 the growth, which divides by
  // half, is skipped.
  void Interlaced(int side) {
    const int steps = std::max(f_.steps, 1);
    const int c = static_cast<int>(Round(steps * f_.fraction));
    const int half = steps / 2;
    if (c >= steps) {
      New(0, 0);
      return;
    }
    if (c <= half || half == 0) {
      Old();
    } else {
      Old();
      CreateFromSide(side, static_cast<double>(c - half) / half);
    }
    for (int i = 0; i <= half; ++i) {
      const bool drawn = FromFar(side) ? i >= half - c : i <= c;
      if (!drawn) continue;
      if (Horizontal(side)) {
        NewPart(Round(2.0 * i * w_ / steps), 0, Round(static_cast<double>(w_) / steps), h_);
      } else {
        NewPart(0, Round(2.0 * i * h_ / steps), w_, Round(static_cast<double>(h_) / steps));
      }
    }
  }

  // B follows A, touching it: 640 wide at 0.25 from the left puts A at x 160 and B at x -480.
  void Push(int side) {
    static constexpr int kDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const int dx = kDirections[side][0], dy = kDirections[side][1];
    const double moved_x = Round(w_ * f_.fraction), moved_y = Round(h_ * f_.fraction);
    Old(dx * moved_x, dy * moved_y);
    New(dx * (moved_x - w_), dy * (moved_y - h_));
  }

  void Rotate(int turn) {
    const double f = f_.fraction;
    // The square root makes the turn fastest at the start, and max guards a negative fraction. At
    // fraction 1 the angle is a whole turn, x and y below come to 0, and B lies whole in place.
    const double a = turn * 2 * std::numbers::pi * std::sqrt(std::max(f, 0.0));
    const double x = w_ / 2.0 - (f * std::sin(a) * h_) / 2 - (w_ * f * std::cos(a)) / 2;
    const double y = h_ / 2.0 - (h_ * f * std::cos(a)) / 2 + (f * std::sin(a) * w_) / 2;
    g_.DrawTextureExt(f_.new_picture, {.x = x, .y = y, .xscale = f, .yscale = f, .angle = a});
  }

  void FadeOutAndIn() {
    // After clearing to colour 0, A fades out over the first half and B fades in over the second:
    // at 0.75 B has alpha 0.5, and at 0.5 neither shows.
    g_.Clear(0);
    if (f_.fraction > 0.5) {
      New(0, 0, 2 * f_.fraction - 1);
    } else {
      Old(0, 0, 1 - 2 * f_.fraction);
    }
  }

  CGraphics& g_;
  const RTransitionFrame& f_;
  int w_, h_;
};

}  // namespace

bool DrawTransitionFrame(CGraphics& graphics, const RTransitionFrame& frame) {
  return CFrame(graphics, frame).Draw();
}

}  // namespace brixel::graphics
