#pragma once
// The cross picture the preview engine draws on: 48 x 48 LED positions, of which the five
// 16 x 16 panels of the cross exist. A window, the CLI and the simulator's view each provide a
// canvas; the engine never knows which.

#include "core/render/Bitmap.h"

#include <array>
#include <string>

namespace halvane::render {

inline constexpr int kCrossSize = 48;
inline constexpr int kPanelSize = 16;

// False for the four 16 x 16 corners, which are not part of the sign.
constexpr bool isInsideCross(int column, int row) {
    const bool middleColumns = column >= kPanelSize && column < 2 * kPanelSize;
    const bool middleRows = row >= kPanelSize && row < 2 * kPanelSize;
    return column >= 0 && row >= 0 && column < kCrossSize && row < kCrossSize &&
           (middleColumns || middleRows);
}

class LedCanvas {
  public:
    virtual ~LedCanvas() = default;
    // Only called for positions inside the cross.
    virtual void setLed(int column, int row, bool lit) = 0;
};

// A canvas that keeps the LED states: used by the CLI, tests and any view that repaints from
// state.
class CrossPicture final : public LedCanvas {
  public:
    void setLed(int column, int row, bool lit) override;
    bool lit(int column, int row) const;

    // 48 lines of 48 characters: '#' lit, '.' unlit, ' ' outside the cross.
    std::string toText() const;
    // The 192 x 192 picture: LED (c, r) a 3 x 3 square at x = 4c+1..4c+3, y = 4r..4r+2, lime
    // when lit and black when not, on black; the corners white.
    Bitmap toImage() const;

  private:
    std::array<std::array<bool, kCrossSize>, kCrossSize> leds_{};
};

} // namespace halvane::render
