#pragma once
// What each kind of display row is, in one table: its stored code, its place in the type
// chooser, its caption, whether it owns bitmaps rendered from text, which clock frame the
// preview draws for it, whether it is five-by-seven text, and the settings a new row of the
// kind starts with. The factory, the editor, the renderer, the windows and the command line
// read this table; a new kind is one more row here plus its texts.

#include "core/program/KindCodes.h"
#include "core/render/ClockFrames.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace halvane::program {

// The columns a new row of the kind is given; -1 leaves the column as the slot last held it.
struct RowDefaults {
    int inmodeint = 0;
    int outmodeint = 0;
    int inspeed = 0;
    int stoptime = 0;
    int outspeed = 0;
    int sizeCode = -1; // showlab_1
    int fontsize = -1;
    int font5x7 = -1;
    bool plainStyle = false; // italic and underline cleared
};

struct RowKind {
    // The name the command line and messages use ("text", "five_by_seven", ...).
    std::string_view name;
    // The editor's kind; none for the picture kind, which the editor shows as the animation
    // row its code makes it.
    std::optional<TLedProgram> editorKind;
    int chooserPosition = 0;
    // The stored KindCode; 0 where the code is the catalogue position of the animation.
    std::uint8_t code = 0;
    // The language text naming the kind (section Translations), and the caption shown when
    // the language has none; a kind without a built-in caption is offered only when the
    // language names it.
    std::string_view captionKey;
    std::string_view builtInCaption;
    // Rows whose text is rendered into the ten variant bitmaps.
    bool hasBitmaps = false;
    // Rows the sign draws itself from its clock and sensor.
    std::optional<render::ClockFrameKind> clockFrame;
    bool fiveBySeven = false;
    // Rows made from a bitmap file the user chooses.
    bool pictureFile = false;
    RowDefaults defaults;
};

// Every kind, in the order of the type chooser.
std::span<const RowKind> rowKinds();

// The kind at a chooser position; nullptr outside the chooser.
const RowKind* rowKindAt(int chooserPosition);
// The kind of an editor kind.
const RowKind& rowKindOf(TLedProgram kind);
// The kind of a stored code: every code up to 200 is an animation row (the picture kind's
// code among them); nullptr for codes that are no row (0, 201..237, ...).
const RowKind* rowKindOfCode(std::uint8_t code);
// The kind of a name of the command line; nullptr for an unknown name.
const RowKind* rowKindNamed(std::string_view name);
// The names of the kinds the editor creates, for messages: "text, five_by_seven, ...".
std::string editorKindNames();

} // namespace halvane::program
