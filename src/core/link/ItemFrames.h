#pragma once
// The program items of an upload: one command frame per display item, or per bitmap frame of
// a text row. Building them is kept apart from sending them, so the exact bytes of a whole
// upload can be checked without a port.
//
// Item frame body after FF 00, the address and the sequence number:
//   15  date window (Tanswer of the row)      1  non-stop flag (Ctimeflag)
//    4  reserved zeros                        1  outside-hours flag
//    1  entry mode                            1  exit mode
//    1  speed and flags                       1  pause
//    1  label flags                           1  kind on the wire
//    1  part                                  n  content
//    1  checksum (sum of the content)         FF 27

#include "core/link/Bytes.h"
#include "core/program/KindCodes.h"
#include "core/program/TheDateAndTime.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::link {

// Wire kinds.
inline constexpr std::uint8_t kWireDate = 0xF2;
inline constexpr std::uint8_t kWireTime = 0xF3;
inline constexpr std::uint8_t kWireTemperature = 0xF4;
inline constexpr std::uint8_t kWireBitmap = 0xF5;     // a text row of at most 8 frames
inline constexpr std::uint8_t kWireBitmapHead = 0xF6; // frames 0..7 of a longer row
inline constexpr std::uint8_t kWireBitmapTail = 0xF7; // frames 8.. of a longer row
inline constexpr int kMaxFramesPerGroup = 8;

// Kind codes of program rows.
inline constexpr int kKindDate = program::kind_code::kDate;
inline constexpr int kKindTime = program::kind_code::kTime;
inline constexpr int kKindTemperature = program::kind_code::kTemperature;
inline constexpr int kKindText = program::kind_code::kText;
inline constexpr int kKindFiveBySeven = program::kind_code::kFiveBySeven;

// L of the language adjustment, as the language table gives it (1 for a language outside it).
int languageOffset(std::string_view language);

// Highest animation number a sign holds.
inline constexpr int kMaxAnimationNumber = 200;

// Device code of an animation row of kind code k (1-based catalogue position). FP signs get
// k itself. Other signs get the animation the user chose, catalogueNumbers[k - 1] (the number
// whose name and preview the catalogue showed), adjusted to the interface language. Nothing
// when k is outside the catalogue or designates a number outside 1..200.
//
// The table looked up is the catalogue the rows were chosen from (SpecilList followed by
// LDList, or GBList), not the enabled entries of [Animination] that the catalogue starts from
// at start-up. Where the two lists differ, entry k of [Animination] is another animation than
// the one whose name and preview the user picked at position k, and the sign would play that
// one; the catalogue's number is what the user chose, so that is what is sent. With the
// shipped settings every catalogue is the start of that table, so both give the same bytes.
std::optional<std::uint8_t> animationDeviceCode(int kindCode, bool fpFamilyInTargets,
                                                const std::vector<int>& catalogueNumbers,
                                                std::string_view language);

// Speed byte: inspeed in the low bits, bit 6 for inverse display (any of bits 4..7 of
// fontbold), bit 7 for a static row; without inverse only the low 4 bits of inspeed stay.
std::uint8_t speedAndFlags(int inspeed, int fontbold, bool staticRow);

// Mode byte of bitmap frames: inmodeint, except 3 -> 0xFF and 4 -> 0xFE.
std::uint8_t bitmapModeByte(int inmode);

// The text bitmap a sign of this model string reads: one of the ten variants the renderer
// writes for every text row. LD0 for "GB2" models, LD1 for "GB3" models, else the model code
// itself when it is a variant. A model without a variant of its own (FP1..FP3, LD2, LD3 ...)
// would find no file at all and get no upload; it borrows its family's variant (FP0, LD0, GB0,
// CF0; HD models the nearest of HD1..HD4), and any other model LD0: each has the row height
// and frame size that model's upload packs.
struct BitmapVariantChoice {
    std::string code;      // "LD0" .. "FP0"
    bool borrowed = false; // the model has no variant of its own; another one stands in
};
BitmapVariantChoice bitmapVariantForModel(std::string_view modelString);

// Variant file a sign of this model string reads: dirstr without its last 4 characters, "_",
// the variant of bitmapVariantForModel, ".bmp".
std::filesystem::path bitmapFileForModel(std::string_view dirstr, std::string_view modelString);

// What the upload needs of one row of the visible list.
struct UploadRow {
    int index = 0;   // row index (selects the date window)
    int nameint = 0; // kind code
    int inmodeint = 0;
    int outmodeint = 0;
    int inspeed = 0;
    int stoptime = 0;
    int showlab = 0;
    int fontbold = 0;
    bool staticRow = false;          // Check_BB
    bool openingHoursChecked = true; // cleared: the row runs outside the opening hours
    std::string dirstr;              // text rows: base path of the variant bitmaps
};

// One frame of the upload, ready for the line (no preamble).
struct ItemFrame {
    Bytes bytes;
    std::uint8_t checksum = 0; // the acknowledgement the sign answers with
    int row = 0;               // position of the row in the visible list
    std::uint8_t sequence = 0;
};

struct UploadPlanInput {
    std::string address;
    std::string modelString; // the sign's model string (family substitutions applied)
    bool specialProgram = false;
    bool fpFamilyInTargets = false;
    // The animation numbers of the current catalogue, in catalogue order: position k of an
    // animation row is the animation catalogueNumbers[k - 1].
    std::vector<int> catalogueNumbers;
    std::string language;
    const program::TheDateAndTime* dates = nullptr;
};

struct UploadPlan {
    std::vector<ItemFrame> frames;
    // Rows whose frames could not be built (e.g. an unreadable bitmap), with the reason.
    std::vector<std::pair<int, std::string>> problems;
};

// Every frame of upload(1) for the rows, in order, with sequence numbers from 1 (normal) or
// 100 (special). Text rows are sent with outmodeint = inmodeint; the caller stores that back.
UploadPlan planProgramUpload(const UploadPlanInput& input, const std::vector<UploadRow>& rows);

// One item frame (exposed for tests and the simulator's checks).
ItemFrame buildItemFrame(std::string_view address, std::uint8_t sequence,
                         const program::TanswerBytes& window, std::uint8_t ctimeflag,
                         bool outsideHours, std::uint8_t entryMode, std::uint8_t exitMode,
                         std::uint8_t speed, std::uint8_t pause, std::uint8_t label,
                         std::uint8_t wireKind, std::uint8_t part, ByteView content);

} // namespace halvane::link
