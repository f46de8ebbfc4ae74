#pragma once
// The transition styles of the preview: each step moves content through a 48 x 64 frame
// buffer whose rows 0-15, columns 0-47 are what the bar shows.

#include "core/render/PixelMatrix.h"

#include <array>
#include <cstdint>

namespace halvane::render {

inline constexpr int kFrameRows = 48;
inline constexpr int kFrameColumns = 64;
using FrameBuffer = std::array<std::array<std::uint8_t, kFrameColumns>, kFrameRows>;

struct StepContext {
    const TMyArray& matrix;
    int contentWidth = 0; // W
    int windowFirst = 0;  // character window of styles 11 and 12
    int windowLast = 0;
};

// One step of a style with step number `step`, entering or leaving. Style 0 scrolls left,
// 1 right; 2-14 as the effects use them; 10 and unknown styles do nothing.
void applyTransitionStep(int style, bool entering, int step, FrameBuffer& frame,
                         const StepContext& context);

} // namespace halvane::render
