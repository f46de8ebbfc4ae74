#pragma once
// What the editor needs from the text renderer: turn the current text of a text row into its
// ten variant bitmaps. The editor owns the text; when the limiting variants cannot hold it,
// the renderer writes nothing and names the longest prefix that fits, and the editor renders
// that text instead.

#include "core/program/DisplayItem.h"

#include <optional>
#include <string>

namespace halvane::program {

struct TextEditorStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class TextRenderStatus { Rendered, MustShorten };

struct TextRenderOutcome {
    TextRenderStatus status = TextRenderStatus::Rendered;
    // With MustShorten: the longest prefix of the text (whole characters) that the limiting
    // variants hold. Without it the text loses its last character and is rendered again.
    std::optional<std::string> fittingText;
};

class TextRowRenderer {
  public:
    virtual ~TextRowRenderer() = default;
    // row.datastring holds the text to render and row.dirstr the base path; the renderer
    // records the style in fontbold (low nibble), fontItalic and fontunderline and writes the
    // ten variant files. Throws std::runtime_error when a file cannot be written.
    virtual TextRenderOutcome renderTextRow(DisplayItem& row, const TextEditorStyle& style) = 0;
};

// A renderer that only records the style, for callers that need no bitmaps.
class StyleOnlyRenderer final : public TextRowRenderer {
  public:
    TextRenderOutcome renderTextRow(DisplayItem& row, const TextEditorStyle& style) override {
        row.setBold(style.bold);
        row.fontItalic = style.italic ? 1 : 0;
        row.fontunderline = style.underline ? 1 : 0;
        return {};
    }
};

} // namespace halvane::program