#pragma once
// Monochrome TrueType text at 96 pixels per inch, as the sign bitmaps need it: no
// anti-aliasing, widths as the sum of the glyphs' hinted advances, the text cell (ascent plus
// descent) as the text height, an underline from the font's own metrics, and an outline mode
// that strokes one-pixel glyph outlines. Glyph advances and glyph pictures are cached per
// face, size and mode, so fitting a long text or rendering ten variants costs one FreeType
// load per distinct glyph.

#include "core/render/Bitmap.h"
#include "core/render/FontLocator.h"

#include <memory>
#include <string_view>
#include <vector>

namespace halvane::render {

struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct FontRequest {
    TextStyle style;
    int pointSize = 12;
    bool outline = false; // draw one-pixel glyph outlines instead of filled glyphs
};

// Em height in pixels of a point size at 96 dpi, rounded as Windows does (MulDiv).
int pixelsPerEm(int pointSize);

class TrueTypeRenderer {
  public:
    // Opens the faces. A font file that cannot be opened as a scalable font fails as Damaged,
    // naming the file; FreeType that cannot be started fails as Io.
    static Result<std::unique_ptr<TrueTypeRenderer>> open(const ArialFaces& faces);
    ~TrueTypeRenderer();
    TrueTypeRenderer(const TrueTypeRenderer&) = delete;
    TrueTypeRenderer& operator=(const TrueTypeRenderer&) = delete;

    // Sum of the advances of the text.
    int textWidth(std::u32string_view text, const FontRequest& font);
    // widths[i] = width of the first i characters (size text.size() + 1), in one pass.
    std::vector<int> prefixWidths(std::u32string_view text, const FontRequest& font);
    // Height of the text cell: the font's ascent plus descent at this size.
    int textHeight(const FontRequest& font);
    int ascent(const FontRequest& font);

    // Draws the text with the top of its cell at (x, y); pixels outside the bitmap are
    // clipped. Only `colour` is ever written: the background stays as it is.
    void drawText(Bitmap& target, std::u32string_view text, int x, int y, const FontRequest& font,
                  Rgb colour);

  private:
    TrueTypeRenderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace halvane::render
