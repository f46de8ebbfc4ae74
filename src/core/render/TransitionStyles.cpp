/*
 * Carries out one step of a preview transition: applyTransitionStep picks a style by number and
 * changes the frame buffer in place. Each step moves what the frame already holds and, while
 * entering, copies new content from the StepContext matrix. The styles keep no state of their own,
 * because the frame carries the picture from step to step, so steps must be applied in order from
 * 0. All reads and writes go through get and put.
 */
#include "core/render/TransitionStyles.h"

namespace halvane::render {
namespace {

constexpr int kBarRows = 16;
constexpr int kBarColumns = 48;

// Frame buffer access that ignores positions outside it, so the diagonal moves need no edge
// cases: what moves out is lost, what comes from outside is dark.
std::uint8_t get(const FrameBuffer& f, int r, int c) {
    if (r < 0 || r >= kFrameRows || c < 0 || c >= kFrameColumns)
        return 0;
    return f[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}
void put(FrameBuffer& f, int r, int c, std::uint8_t v) {
    if (r >= 0 && r < kFrameRows && c >= 0 && c < kFrameColumns)
        f[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = v;
}

// Two columns per step: content columns s and s + 1 land at 44 and 45, so a column reaches the
// bar's left edge 22 steps after it enters.
void scrollLeft(FrameBuffer& f, bool entering, int s, const StepContext& ctx) {
    for (int r = 0; r < kFrameRows; ++r)
        for (int c = 0; c < kFrameColumns; ++c)
            put(f, r, c, get(f, r, c + 2));
    // Content enters at bar columns 44 and 45; 46 and 47 stay dark.
    for (int r = 0; r < kBarRows; ++r) {
        put(f, r, 46, 0);
        put(f, r, 47, 0);
        if (entering) {
            put(f, r, 44, ctx.matrix.at(r, s));
            put(f, r, 45, ctx.matrix.at(r, s + 1));
        }
    }
}

void scrollRight(FrameBuffer& f, bool entering, int s, const StepContext& ctx) {
    // The mirror image of scrollLeft, taking the matrix from its last column backwards.
    for (int r = 0; r < kFrameRows; ++r)
        for (int c = kFrameColumns - 1; c >= 0; --c)
            put(f, r, c, get(f, r, c - 2));
    // Reading from last - s backwards makes the content's right end enter first; when s equals
    // last, column 2 reads index -1 and gets 0.
    const int last = ctx.matrix.width() - 1;
    for (int r = 0; r < kBarRows; ++r) {
        put(f, r, 0, 0);
        put(f, r, 1, 0);
        if (entering) {
            put(f, r, 3, ctx.matrix.at(r, last - s));
            put(f, r, 2, ctx.matrix.at(r, last - s - 1));
        }
    }
}

// Runs from the bottom up so each row is copied before it is overwritten; row 0 keeps its old
// value unless the caller writes it.
void rowsDown(FrameBuffer& f, int firstColumn, int lastColumn) {
    for (int r = kFrameRows - 1; r >= 1; --r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            put(f, r, c, get(f, r - 1, c));
}

// Runs from the top down for the same reason, within the bar rows only; row 15 keeps its value.
void barRowsUp(FrameBuffer& f, int firstColumn, int lastColumn) {
    for (int r = 0; r < kBarRows - 1; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            put(f, r, c, get(f, r + 1, c));
}

// Matrix rows enter at the top, last row first: step s writes matrix row 15 - s to bar row 0, with
// matrix columns 0-39 at bar columns 4-43.
void style2(FrameBuffer& f, bool entering, int s, const StepContext& ctx) {
    rowsDown(f, 0, kBarColumns - 1);
    if (entering)
        for (int j = 0; j < 40; ++j)
            put(f, 0, 4 + j, ctx.matrix.at(15 - s, j));
}

// The mirror image of style 2: matrix row s enters at bar row 15 and moves up.
void style3(FrameBuffer& f, bool entering, int s, const StepContext& ctx) {
    barRowsUp(f, 0, kBarColumns - 1);
    if (entering)
        for (int j = 0; j < 40; ++j)
            put(f, 15, 4 + j, ctx.matrix.at(s, j));
}

// Both halves move one column toward the middle per step. For s up to 19, column 0 takes matrix
// column 19 - s and column 47 takes 20 + s, so matrix columns 19 and 20 enter first.
void style4(FrameBuffer& f, bool entering, int s, const StepContext& ctx) {
    for (int r = 0; r < kBarRows; ++r) {
        for (int c = 23; c >= 1; --c) // the left half moves right
            put(f, r, c, get(f, r, c - 1));
        for (int c = 24; c <= 46; ++c) // the right half moves left
            put(f, r, c, get(f, r, c + 1));
        put(f, r, 0, 0);
        if (entering && s <= 19) {
            put(f, r, 0, ctx.matrix.at(r, 19 - s));
            put(f, r, 47, ctx.matrix.at(r, 20 + s));
        }
    }
}

void style5(FrameBuffer& f, bool entering, int s, const StepContext& ctx) {
    // The content unrolls from its middle: the left half from column 0 onwards, the right
    // half from its last column backwards, so both meet whatever the content's width.
    const int half = ctx.contentWidth / 2;
    for (int r = 0; r < kBarRows; ++r) {
        if (entering) {
            for (int c = 4; c <= 22; ++c)
                put(f, r, c, get(f, r, c + 1));
            for (int c = 43; c >= 25; --c)
                put(f, r, c, get(f, r, c - 1));
            // With contentWidth 40, half is 20, and steps 0-19 feed columns 0-19 to bar column 23
            // and columns 39 down to 20 to bar column 24.
            if (s < half) {
                put(f, r, 23, ctx.matrix.at(r, s));
                put(f, r, 24, ctx.matrix.at(r, 2 * half - 1 - s));
            }
        } else {
            // Leaving moves the halves outward across the whole width from 0 to 47 and darkens the
            // two middle columns.
            for (int c = 0; c <= 22; ++c)
                put(f, r, c, get(f, r, c + 1));
            for (int c = 47; c >= 25; --c)
                put(f, r, c, get(f, r, c - 1));
            put(f, r, 23, 0);
            put(f, r, 24, 0);
        }
    }
}

// Down one row and left one column, everything (style 6 entering).
void downLeft(FrameBuffer& f) {
    for (int r = kFrameRows - 1; r >= 1; --r)
        for (int c = 1; c < kFrameColumns; ++c)
            put(f, r, c - 1, get(f, r - 1, c));
}

// Up one row and right one column, everything.
void upRight(FrameBuffer& f) {
    for (int r = 0; r < kFrameRows; ++r)
        for (int c = kFrameColumns - 1; c >= 0; --c)
            put(f, r, c, get(f, r + 1, c - 1));
}

// Down one row and right one column, everything.
void downRight(FrameBuffer& f) {
    for (int r = kFrameRows - 2; r >= 0; --r)
        for (int c = kFrameColumns - 2; c >= 0; --c)
            put(f, r + 1, c + 1, get(f, r, c));
}

// Down one row and left one column, everything (leaving of styles 8 and 9).
void downLeftAll(FrameBuffer& f) {
    for (int r = kFrameRows - 2; r >= 0; --r)
        for (int c = 1; c < kFrameColumns; ++c)
            put(f, r + 1, c - 1, get(f, r, c));
}

void style6(FrameBuffer& f, bool entering, int s, const StepContext& ctx) {
    if (!entering) {
        upRight(f);
        return;
    }
    // A row written at step s moves down and left 15 - s more times, so after step 15 matrix row i
    // sits at bar row i, with matrix column j at bar column 4 + j.
    downLeft(f);
    for (int j = 0; j < 40; ++j)
        put(f, 0, 19 - s + j, ctx.matrix.at(15 - s, j));
}

void style7(FrameBuffer& f, bool entering, int s, const StepContext& ctx) {
    if (!entering) {
        downRight(f);
        return;
    }
    // Mirrors style 6 upward: matrix row s enters at row 15 from column 19 - s and ends at bar row
    // s, with matrix column j at bar column 4 + j.
    for (int r = 1; r < kBarRows; ++r) // up one row, left one column, within the bar
        for (int c = 0; c < kFrameColumns; ++c)
            put(f, r - 1, c, get(f, r, c + 1));
    for (int j = 0; j < 40; ++j)
        put(f, 15, 19 - s + j, ctx.matrix.at(s, j));
}

void style8(FrameBuffer& f, bool entering, int s, const StepContext& ctx) {
    if (!entering) {
        downLeftAll(f);
        return;
    }
    // Clearing each source cell after copying it means only the moved picture remains, with no
    // trail.
    for (int r = kFrameRows - 1; r >= 1; --r)
        for (int c = 0; c <= kFrameColumns - 2; ++c) {
            put(f, r, c + 1, get(f, r - 1, c));
            put(f, r - 1, c, 0);
        }
    for (int j = 0; j < 40; ++j)
        put(f, 0, s + j, ctx.matrix.at(15 - s, j));
}

void style9(FrameBuffer& f, bool entering, int s, const StepContext& ctx) {
    if (!entering) {
        downLeftAll(f);
        return;
    }
    // Moves rows 2-15 up and right by one, clearing each source cell as it is copied.
    for (int r = 1; r <= 14; ++r)
        for (int c = 1; c <= kFrameColumns - 2; ++c) {
            put(f, r, c, get(f, r + 1, c - 1));
            put(f, r + 1, c - 1, 0);
        }
    for (int j = 0; j < 40; ++j)
        put(f, 15, s + j, ctx.matrix.at(s, j));
}

void style11(FrameBuffer& f, bool entering, int s, const StepContext& ctx) {
    // Like style 2, but limited to the window columns, and matrix column c feeds bar column c with
    // no offset.
    rowsDown(f, ctx.windowFirst, ctx.windowLast);
    if (entering)
        for (int c = ctx.windowFirst; c <= ctx.windowLast; ++c)
            put(f, 0, c, ctx.matrix.at(15 - s, c));
}

void style12(FrameBuffer& f, bool entering, int s, const StepContext& ctx) {
    // Like style 3, limited to the window columns, again with matrix and bar columns the same.
    barRowsUp(f, ctx.windowFirst, ctx.windowLast);
    if (entering)
        for (int c = ctx.windowFirst; c <= ctx.windowLast; ++c)
            put(f, 15, c, ctx.matrix.at(s, c));
}

void style13(FrameBuffer& f, bool entering, int s, const StepContext& ctx) {
    if (!entering) {
        f = FrameBuffer{};
        return;
    }
    // Step s fills column 7 - s of each of the six 8-column cells (s = 0 writes columns 7, 15,
    // ..., 47), so the cells open from their right edge leftwards.
    for (int r = 0; r < kBarRows; ++r)
        for (int k = 0; k < 6; ++k)
            put(f, r, 8 * k + 7 - s, ctx.matrix.at(r, 8 * k + 7 - s));
}

void style14(FrameBuffer& f, bool entering, int s, const StepContext& ctx) {
    for (int r = 0; r < kBarRows; ++r) {
        if (entering)
            put(f, r, 47 - s, ctx.matrix.at(r, 47 - s));
        else
            put(f, r, s - 48, 0);
    }
}

} // namespace

void applyTransitionStep(int style, bool entering, int step, FrameBuffer& frame,
                         const StepContext& context) {
    // entering tells a style whether to take new content on this step, and step indexes the matrix
    // rows or columns it reads.
    switch (style) {
    case 0:
        scrollLeft(frame, entering, step, context);
        break;
    case 1:
        scrollRight(frame, entering, step, context);
        break;
    case 2:
        style2(frame, entering, step, context);
        break;
    case 3:
        style3(frame, entering, step, context);
        break;
    case 4:
        style4(frame, entering, step, context);
        break;
    case 5:
        style5(frame, entering, step, context);
        break;
    case 6:
        style6(frame, entering, step, context);
        break;
    case 7:
        style7(frame, entering, step, context);
        break;
    case 8:
        style8(frame, entering, step, context);
        break;
    case 9:
        style9(frame, entering, step, context);
        break;
    case 11:
        style11(frame, entering, step, context);
        break;
    case 12:
        style12(frame, entering, step, context);
        break;
    case 13:
        style13(frame, entering, step, context);
        break;
    case 14:
        style14(frame, entering, step, context);
        break;
    default:
        break; // style 10 exists but no effect uses it
    }
}

} // namespace halvane::render
