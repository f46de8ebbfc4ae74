/*
 * Turns FreeType outlines into one-bit glyph pictures and draws them into bitmaps. open() starts
 * the library and loads either four style faces, or one face from which bold and italic are made
 * by emboldening and shearing the outlines. Every measuring and drawing call goes through
 * Impl::glyph() and Impl::metricsFor(). glyph() caches pictures by character, pixel size, style
 * face and outline mode, and loads a glyph only on a miss. metricsFor() caches ascent, descent and
 * underline per size and face. setSize() changes a face's FreeType size just before a glyph is
 * loaded, so each load uses the size of its own request.
 */
#include "core/render/TrueTypeRenderer.h"

#include "core/render/RenderMessages.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace halvane::render {

// Rounds the point size times 96/72 to the nearest pixel, with halves going up, by adding 36 (half
// of 72) before the integer division: 12 pt gives 1188 / 72 = 16, and 9 pt gives 900 / 72 = 12.
int pixelsPerEm(int pointSize) {
    return (pointSize * 96 + 36) / 72;
}

namespace {

// One glyph at one size, face and mode, in whole pixels. A glyph that shows nothing (a control
// character, a failed load or an oversized box) keeps width and rows at 0 and an empty lit, so
// drawing visits none of it.
struct CachedGlyph {
    int advance = 0;
    int left = 0; // from the pen position to the first column of the picture
    int top = 0;  // from the baseline up to the first row of the picture
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> lit; // width * rows, 1 = lit
};

// Per-size metrics in pixels, rounded once when first asked for and then reused.
struct FaceMetrics {
    int ascent = 0;
    int descent = 0;
    int underlinePosition = 0; // below the baseline, in pixels (positive = down)
    int underlineThickness = 1;
};

// No glyph of a usable font is more than a few em wide or tall. A damaged font can describe
// glyphs thousands of pixels a side, whose pictures would cost gigabytes and minutes to draw:
// beyond this many em such a glyph keeps its advance but shows nothing.
constexpr int kMaxGlyphEms = 8;

FontFace faceOf(const TextStyle& style) {
    if (style.bold)
        return style.italic ? FontFace::BoldItalic : FontFace::Bold;
    return style.italic ? FontFace::Italic : FontFace::Regular;
}

} // namespace

// Holds the FreeType state. The faces array has one slot per FontFace value; in synthesis mode
// only slot 0 is loaded and every style maps to it. glyphs and metrics only grow. Glyphs are
// handed out as references into glyphs, and those references stay valid when later insertions
// rehash the map.
struct TrueTypeRenderer::Impl {
    FT_Library library = nullptr;
    std::array<FT_Face, 4> faces{};
    bool synthesise = false;
    FT_Stroker stroker = nullptr;
    std::unordered_map<std::uint64_t, CachedGlyph> glyphs;
    std::unordered_map<std::uint32_t, FaceMetrics> metrics;
    // The pixel size last set on each face slot, with 0 meaning none yet, so setSize() skips the
    // FreeType call when consecutive loads share a size.
    int currentPpem[4] = {0, 0, 0, 0};

    // Releases in reverse order of creation: the stroker and the faces belong to the library, so
    // the library goes last. This also runs when open() fails part way, freeing whichever faces
    // were opened.
    ~Impl() {
        if (stroker)
            FT_Stroker_Done(stroker);
        for (FT_Face face : faces)
            if (face)
                FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    // Which loaded face serves a style: with one aa.ttf every style uses face 0.
    FT_Face faceFor(FontFace face) const {
        return synthesise ? faces[0] : faces[static_cast<std::size_t>(face)];
    }

    // In synthesis mode all styles share slot 0, so switching style at the same ppem costs no
    // FreeType call.
    void setSize(FontFace which, int ppem) {
        const auto slot = synthesise ? 0 : static_cast<std::size_t>(which);
        if (currentPpem[slot] != ppem) {
            FT_Set_Pixel_Sizes(faces[slot], 0, static_cast<FT_UInt>(ppem));
            currentPpem[slot] = ppem;
        }
    }

    // The key is the ppem shifted past two low bits that hold the face. Scaling uses units_per_EM
    // directly, so no size needs to be set on the face here.
    const FaceMetrics& metricsFor(const FontRequest& font) {
        const FontFace which = faceOf(font.style);
        const int ppem = pixelsPerEm(font.pointSize);
        const std::uint32_t key =
            static_cast<std::uint32_t>(ppem) << 2 | static_cast<std::uint32_t>(which);
        if (auto it = metrics.find(key); it != metrics.end())
            return it->second;
        FT_Face face = faceFor(which);
        const double scale = static_cast<double>(ppem) / face->units_per_EM;
        FaceMetrics m;
        // The Windows metrics of the font give the text cell Windows would measure.
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // Falls back to the face's ascender and descender when the OS/2 table is missing or both
        // Windows values are zero. FreeType gives the descender as a negative number, hence the
        // minus.
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            // Rounds up, with a tiny allowance so that a value which is a whole number apart from
            // floating error is not lifted by one: 1900 units on a 2048-unit em at 16 ppem is
            // 14.84, giving 15.
            m.ascent = static_cast<int>(std::ceil(os2->usWinAscent * scale - 1e-9));
            m.descent = static_cast<int>(std::ceil(os2->usWinDescent * scale - 1e-9));
        } else {
            m.ascent = static_cast<int>(std::ceil(face->ascender * scale - 1e-9));
            m.descent = static_cast<int>(std::ceil(-face->descender * scale - 1e-9));
        }
        // FreeType gives the underline position as negative below the baseline; negating it makes
        // it count downward in pixels.
        m.underlinePosition = static_cast<int>(std::lround(-face->underline_position * scale));
        m.underlineThickness =
            std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
        return metrics.emplace(key, m).first->second;
    }

    const CachedGlyph& glyph(char32_t character, const FontRequest& font) {
        const FontFace which = faceOf(font.style);
        const int ppem = pixelsPerEm(font.pointSize);
        // Bits 0-31 hold the character, 32-43 the low 12 bits of ppem, 44-45 the face and 46 the
        // outline flag. Empty results from failed loads are cached as well, so those loads are not
        // retried.
        const std::uint64_t key = static_cast<std::uint64_t>(character) |
                                  static_cast<std::uint64_t>(ppem & 0xFFF) << 32 |
                                  static_cast<std::uint64_t>(which) << 44 |
                                  static_cast<std::uint64_t>(font.outline ? 1 : 0) << 46;
        if (auto it = glyphs.find(key); it != glyphs.end())
            return it->second;
        return glyphs.emplace(key, loadGlyph(character, which, ppem, font.outline)).first->second;
    }

    CachedGlyph loadGlyph(char32_t character, FontFace which, int ppem, bool outline) {
        CachedGlyph out;
        // Line breaks and other control characters of the editor's text take no room and show
        // nothing, instead of the font's missing-glyph box.
        if (character < 0x20 || character == 0x7F)
            return out;
        // The size must be set before the load, because the embolden strength below reads the
        // face's size metrics.
        setSize(which, ppem);
        FT_Face face = faceFor(which);
        const FT_UInt index = FT_Get_Char_Index(face, character);
        // FT_LOAD_TARGET_MONO hints the glyph for monochrome output, and FT_LOAD_NO_BITMAP ignores
        // embedded bitmaps, so the glyph comes as an outline that can be emboldened, sheared and
        // stroked.
        if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0)
            return out;
        FT_GlyphSlot slot = face->glyph;
        if (synthesise && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (which == FontFace::Bold || which == FontFace::BoldItalic) {
                // The product is the em in 26.6 pixels; a twenty-fourth of it thickens the strokes
                // and widens the advance. At 16 ppem this is 1024 / 24 = 42, about two-thirds of a
                // pixel.
                const FT_Pos strength =
                    FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
                FT_Outline_Embolden(&slot->outline, strength);
                slot->advance.x += strength;
            }
            if (which == FontFace::Italic || which == FontFace::BoldItalic) {
                // A 16.16 shear matrix: x gains a fixed fraction of y while y stays the same,
                // which slants the outline to the right. The advance is left unchanged.
                FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
                FT_Outline_Transform(&slot->outline, &shear);
            }
        }
        // The advance is in 26.6 fixed point; adding half a pixel (32) before the shift rounds to
        // the nearest pixel: 570 gives 602 >> 6 = 9.
        out.advance = static_cast<int>((slot->advance.x + 32) >> 6);

        FT_Glyph picture = nullptr;
        if (FT_Get_Glyph(slot, &picture) != 0)
            return out;
        if (outline && picture->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (!stroker)
                FT_Stroker_New(library, &stroker);
            // A radius of half a pixel strokes a line one pixel wide along the outline.
            FT_Stroker_Set(stroker, 32, FT_STROKER_LINECAP_BUTT, FT_STROKER_LINEJOIN_MITER, 0);
            // The last argument destroys the old glyph, so picture now holds only the stroked
            // outline and not the filled shape.
            FT_Glyph_Stroke(&picture, stroker, 1);
        }
        FT_BBox box{};
        FT_Glyph_Get_CBox(picture, FT_GLYPH_BBOX_PIXELS, &box);
        // The box is in whole pixels; at 16 ppem, anything wider or taller than 128 pixels keeps
        // its advance but gets no picture.
        const FT_Pos limit = static_cast<FT_Pos>(kMaxGlyphEms) * ppem;
        if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit) {
            FT_Done_Glyph(picture);
            return out;
        }
        // Destroy flag 1 replaces picture with its bitmap in place. On failure, picture still
        // holds the outline and is freed below, leaving a glyph with an advance and no picture.
        if (FT_Glyph_To_Bitmap(&picture, FT_RENDER_MODE_MONO, nullptr, 1) == 0) {
            auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(picture);
            const FT_Bitmap& bm = bitmapGlyph->bitmap;
            out.left = bitmapGlyph->left;
            out.top = bitmapGlyph->top;
            out.width = static_cast<int>(bm.width);
            out.rows = static_cast<int>(bm.rows);
            out.lit.assign(static_cast<std::size_t>(out.width) * out.rows, 0);
            for (int r = 0; r < out.rows; ++r) {
                // Mono bitmaps pack eight pixels per byte with the leftmost pixel in the high bit,
                // and rows are pitch bytes apart: column 10 is bit 5 of byte 1.
                const unsigned char* line = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
                for (int c = 0; c < out.width; ++c)
                    out.lit[static_cast<std::size_t>(r) * out.width + c] =
                        (line[c / 8] >> (7 - c % 8)) & 1u;
            }
        }
        FT_Done_Glyph(picture);
        return out;
    }
};

TrueTypeRenderer::TrueTypeRenderer() : impl_(std::make_unique<Impl>()) {}

// The private constructor is reached only through here. Any early return drops renderer, and its
// Impl destructor frees the library and the faces opened so far.
Result<std::unique_ptr<TrueTypeRenderer>> TrueTypeRenderer::open(const ArialFaces& faces) {
    std::unique_ptr<TrueTypeRenderer> renderer(new TrueTypeRenderer());
    Impl& impl = *renderer->impl_;
    if (FT_Init_FreeType(&impl.library) != 0)
        return keyedError(ErrorKind::Io, {}, messages::kFontLibraryFailed);
    impl.synthesise = faces.synthesiseStyles;
    // With synthesis only files[0] is read; otherwise files[0] to files[3] are read, in FontFace
    // order.
    const int count = faces.synthesiseStyles ? 1 : 4;
    for (int i = 0; i < count; ++i) {
        const auto& file = faces.files[static_cast<std::size_t>(i)];
        if (FT_New_Face(impl.library, file.string().c_str(), 0,
                        &impl.faces[static_cast<std::size_t>(i)]) != 0)
            return keyedError(ErrorKind::Damaged, file.string(), messages::kFontNotTrueType,
                              {file.string()});
        // A face without outlines is refused, because the sizing, emboldening, shearing and
        // stroking above all work on outlines.
        if (!FT_IS_SCALABLE(impl.faces[static_cast<std::size_t>(i)]))
            return keyedError(ErrorKind::Damaged, file.string(), messages::kFontNotScalable,
                              {file.string()});
    }
    return renderer;
}

TrueTypeRenderer::~TrueTypeRenderer() = default;

int TrueTypeRenderer::textWidth(std::u32string_view text, const FontRequest& font) {
    int width = 0;
    for (char32_t c : text)
        width += impl_->glyph(c, font).advance;
    return width;
}

// For "ab" with advances 7 and 8, the result is {0, 7, 15}; the last entry always equals textWidth
// for the same text.
std::vector<int> TrueTypeRenderer::prefixWidths(std::u32string_view text, const FontRequest& font) {
    std::vector<int> widths;
    widths.reserve(text.size() + 1);
    widths.push_back(0);
    for (char32_t c : text)
        widths.push_back(widths.back() + impl_->glyph(c, font).advance);
    return widths;
}

int TrueTypeRenderer::textHeight(const FontRequest& font) {
    const FaceMetrics& m = impl_->metricsFor(font);
    return m.ascent + m.descent;
}

int TrueTypeRenderer::ascent(const FontRequest& font) {
    return impl_->metricsFor(font).ascent;
}

void TrueTypeRenderer::drawText(Bitmap& target, std::u32string_view text, int x, int y,
                                const FontRequest& font, Rgb colour) {
    // The pen moves by each glyph's rounded advance, so the drawn width matches textWidth and
    // prefixWidths.
    const FaceMetrics m = impl_->metricsFor(font);
    const int baseline = y + m.ascent;
    int pen = x;
    for (char32_t c : text) {
        const CachedGlyph& g = impl_->glyph(c, font);
        const int left = pen + g.left;
        // g.top is measured up from the baseline: with y 0, ascent 15 and g.top 11, the picture
        // starts at row 4.
        const int top = baseline - g.top;
        // Only the part of the glyph that falls on the target is visited.
        const int firstRow = std::max(0, -top);
        // When the glyph lies wholly off the target, the end bound falls at or below the first one
        // and the loop runs zero times.
        const int endRow = std::min(g.rows, target.height() - top);
        const int firstCol = std::max(0, -left);
        const int endCol = std::min(g.width, target.width() - left);
        for (int r = firstRow; r < endRow; ++r) {
            const std::uint8_t* row = g.lit.data() + static_cast<std::size_t>(r) * g.width;
            for (int col = firstCol; col < endCol; ++col)
                if (row[col])
                    target.setPixel(left + col, top + r, colour);
        }
        pen += g.advance;
    }
    // Draws the underline only when the pen has moved, spanning columns x to pen - 1.
    if (font.style.underline && pen > x) {
        // Centres the bar on the underline position: baseline 15, position 2 and thickness 3 give
        // rows 16 to 18; thickness 1 gives row 17.
        const int lineTop = baseline + m.underlinePosition - m.underlineThickness / 2;
        const int lineBottom = lineTop + m.underlineThickness - 1;
        const int lastRow = std::min(lineBottom, target.height() - 1);
        const int lastCol = std::min(pen - 1, target.width() - 1);
        for (int row = std::max(lineTop, 0); row <= lastRow; ++row)
            for (int col = std::max(x, 0); col <= lastCol; ++col) {
                // In the outline size the underline is a stroked bar like the glyphs.
                const bool border =
                    row == lineTop || row == lineBottom || col == x || col == pen - 1;
                if (!font.outline || border)
                    target.setPixel(col, row, colour);
            }
    }
}

} // namespace halvane::render
