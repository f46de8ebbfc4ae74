/*
 * Turns the rows of a program into the item frames that upload it, each item being one command
 * frame. planProgramUpload walks the rows in order, gives each a sequence value and picks its wire
 * kind: date, time and temperature rows send one content byte, animation rows send a device code
 * from animationDeviceCode, and text rows send the packed frames of a model-specific bitmap file.
 * buildItemFrame assembles each item. A row that cannot be encoded is recorded in the plan's
 * problems and skipped, but it still uses its sequence number.
 */
#include "core/link/ItemFrames.h"

#include "core/app/Languages.h"
#include "core/link/Checksum.h"
#include "core/link/CommandFrame.h"
#include "core/render/BitmapPacking.h"
#include "core/render/BmpCodec.h"
#include "core/render/ModelVariant.h"

#include <algorithm>
#include <array>
#include <exception>

namespace halvane::link {

namespace {

// Why an animation row has no device code, in words that point at the settings to check.
std::string animationProblem(int position, const std::vector<int>& catalogueNumbers) {
    // There are two cases: the position falls outside the catalogue, or the catalogue entry it
    // names lies outside the accepted animation numbers.
    if (position < 1 || static_cast<std::size_t>(position) > catalogueNumbers.size())
        return "animation position " + std::to_string(position) +
               " is not in the animation catalogue of these signs (" +
               std::to_string(catalogueNumbers.size()) +
               " animations; tiaoping.ini, section [AnimationList])";
    return "animation position " + std::to_string(position) + " designates animation " +
           std::to_string(catalogueNumbers[static_cast<std::size_t>(position - 1)]) +
           ", outside 1.." + std::to_string(kMaxAnimationNumber) +
           " (tiaoping.ini, section [AnimationList])";
}

} // namespace

int languageOffset(std::string_view language) {
    return app::languageOrOther(language).animationCodeAdjustment;
}

std::optional<std::uint8_t> animationDeviceCode(int kindCode, bool fpFamilyInTargets,
                                                const std::vector<int>& catalogueNumbers,
                                                std::string_view language) {
    // For the FP family the row's kind code is sent as is, with no catalogue lookup and no
    // language adjustment.
    if (fpFamilyInTargets)
        return static_cast<std::uint8_t>(kindCode);
    if (kindCode < 1 || static_cast<std::size_t>(kindCode) > catalogueNumbers.size())
        return std::nullopt;
    // The catalogue the row was chosen from, not the [Animination] code table: where the two
    // differ, the table's entry k is an animation the user never picked (see the header).
    const int t = catalogueNumbers[static_cast<std::size_t>(kindCode - 1)];
    if (t < 1 || t > kMaxAnimationNumber)
        return std::nullopt;
    const int L = languageOffset(language);
    int code = t;
    // Only a nonzero language adjustment remaps codes, and only for the listed catalogue numbers;
    // t = 17 with L = 1 gives 3 * 17 + 35 + 1 = 87, and t = 6 with L = 2 gives 82.
    if (L != 0) {
        if (t == 6)
            code = 80 + L;
        else if (t == 11)
            code = 83 + L;
        else if (t >= 17 && t <= 29)
            code = 3 * t + 35 + L;
        else if (t >= 127 && t <= 142)
            code = t + L;
    }
    return static_cast<std::uint8_t>(code);
}

std::uint8_t speedAndFlags(int inspeed, int fontbold, bool staticRow) {
    // Any bit in the high nibble of fontbold marks the row as inverse, which keeps six speed bits
    // and sets 0x40; otherwise only four speed bits are kept. For example, inspeed 5, fontbold
    // 0x10 and a static row give 0x05 | 0x40 | 0x80 = 0xC5.
    const bool inverse = (fontbold & 0xF0) != 0;
    int value = inverse ? ((inspeed & 0x3F) | 0x40) : (inspeed & 0x0F);
    if (staticRow)
        value |= 0x80;
    return static_cast<std::uint8_t>(value);
}

std::uint8_t bitmapModeByte(int inmode) {
    if (inmode == 3)
        return 0xFF;
    if (inmode == 4)
        return 0xFE;
    // Other modes pass through as their low eight bits.
    return static_cast<std::uint8_t>(inmode);
}

BitmapVariantChoice bitmapVariantForModel(std::string_view modelString) {
    // The GB2 and GB3 checks come first and search the whole string, so they take precedence over
    // the prefix rules below.
    if (modelString.find("GB2") != std::string_view::npos)
        return {"LD0", false};
    if (modelString.find("GB3") != std::string_view::npos)
        return {"LD1", false};
    const std::string code(modelString.substr(0, 3));
    // A model whose first three characters name a known variant uses that variant; these exact
    // matches return false, while the family fallbacks below return true.
    if (render::variantFromCode(code))
        return {code, false};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kFamilyVariants{
        {{"FP", "FP0"}, {"LD", "LD0"}, {"GB", "GB0"}, {"CF", "CF0"}}};
    const std::string_view family = modelString.substr(0, 2);
    for (const auto& [prefix, variant] : kFamilyVariants)
        if (family == prefix)
            return {std::string(variant), true};
    if (family == "HD") {
        // The HD variants differ in glyphs and sizes by number; the nearest number looks most
        // alike. Their 24-pixel rows are what an HD upload packs.
        const char digit = code.size() == 3 && code[2] >= '0' && code[2] <= '9' ? code[2] : '1';
        return {std::string("HD") + std::clamp(digit, '1', '4'), true};
    }
    return {"LD0", true};
}

std::filesystem::path bitmapFileForModel(std::string_view dirstr, std::string_view modelString) {
    // Drops the last four characters of dirstr and appends the variant, so "img/row.bmp" for a
    // model mapped to LD0 becomes "img/row_LD0.bmp"; a dirstr shorter than four characters leaves
    // just "_LD0.bmp".
    std::string base(dirstr.size() >= 4 ? dirstr.substr(0, dirstr.size() - 4) : std::string_view{});
    return std::filesystem::path(base + "_" + bitmapVariantForModel(modelString).code + ".bmp");
}

ItemFrame buildItemFrame(std::string_view address, std::uint8_t sequence,
                         const program::TanswerBytes& window, std::uint8_t ctimeflag,
                         bool outsideHours, std::uint8_t entryMode, std::uint8_t exitMode,
                         std::uint8_t speed, std::uint8_t pause, std::uint8_t label,
                         std::uint8_t wireKind, std::uint8_t part, ByteView content) {
    // The body holds, in order: window bytes, time flag, four zero bytes, opening-hours flag,
    // entry and exit mode, speed, pause, label, wire kind, part, content and a one-byte sum.
    Bytes body(window.begin(), window.end());
    body.push_back(ctimeflag);
    body.insert(body.end(), 4, 0x00);
    body.push_back(outsideHours ? 1 : 0);
    body.push_back(entryMode);
    body.push_back(exitMode);
    body.push_back(speed);
    body.push_back(pause);
    body.push_back(label);
    body.push_back(wireKind);
    body.push_back(part);
    append(body, content);
    // The sum covers only the content bytes, not the header fields before them; it is also kept in
    // the returned ItemFrame.
    const std::uint8_t sum = byteSum(content);
    body.push_back(sum);
    ItemFrame frame;
    frame.bytes = buildCommandFrame(address, sequence, body, kTrailerItem);
    frame.checksum = sum;
    frame.sequence = sequence;
    return frame;
}

UploadPlan planProgramUpload(const UploadPlanInput& input, const std::vector<UploadRow>& rows) {
    // This value-initialised object is used when the input carries no dates, so every row gets its
    // windows and time flag.
    static const program::TheDateAndTime noWindows;
    const program::TheDateAndTime& dates = input.dates ? *input.dates : noWindows;
    UploadPlan plan;
    // The sequence is increased before each row, so the first row gets 1, or 100 for a special
    // program.
    int sequence = input.specialProgram ? 99 : 0;
    const bool hd = input.modelString.rfind("HD", 0) == 0;
    const std::size_t frameBytes = render::frameBytesFor(hd);

    for (std::size_t position = 0; position < rows.size(); ++position) {
        const UploadRow& row = rows[position];
        ++sequence;
        const program::TanswerBytes window =
            program::TheDateAndTime::validRow(row.index)
                ? dates.Tanswer[static_cast<std::size_t>(row.index)]
                : program::TanswerBytes{};
        const bool outside = !row.openingHoursChecked;
        auto add = [&](ItemFrame frame) {
            frame.row = static_cast<int>(position);
            plan.frames.push_back(std::move(frame));
        };

        std::uint8_t wireKind = 0;
        std::uint8_t content = 0;
        switch (row.nameint) {
        case kKindDate:
            wireKind = content = kWireDate;
            break;
        case kKindTime:
            wireKind = content = kWireTime;
            break;
        case kKindTemperature:
            wireKind = content = kWireTemperature;
            break;
        case kKindText:
        case kKindFiveBySeven:
            wireKind = kWireBitmap;
            break;
        default: {
            const auto code = animationDeviceCode(row.nameint, input.fpFamilyInTargets,
                                                  input.catalogueNumbers, input.language);
            if (!code) {
                plan.problems.emplace_back(static_cast<int>(position),
                                           animationProblem(row.nameint, input.catalogueNumbers));
                // The sequence number this row already took stays used, which leaves a gap in the
                // numbering.
                continue;
            }
            wireKind = content = *code;
        }
        }

        const std::uint8_t speed = speedAndFlags(row.inspeed, row.fontbold, row.staticRow);
        if (wireKind != kWireBitmap) {
            const Bytes one{content};
            add(buildItemFrame(input.address, static_cast<std::uint8_t>(sequence), window,
                               dates.Ctimeflag, outside, static_cast<std::uint8_t>(row.inmodeint),
                               static_cast<std::uint8_t>(row.outmodeint), speed,
                               static_cast<std::uint8_t>(row.stoptime),
                               static_cast<std::uint8_t>(row.showlab), wireKind, 0x01, one));
            continue;
        }

        const auto file = bitmapFileForModel(row.dirstr, input.modelString);
        const auto read = render::packBitmapFile(file);
        if (!read) {
            plan.problems.emplace_back(static_cast<int>(position), read.error().message);
            continue;
        }
        const render::PackedBitmap& packed = *read;
        const int count = packed.frameCount;
        // Bitmap frames send the same mapped mode as both their entry and exit mode, unlike the
        // single-byte items above.
        const std::uint8_t mode = bitmapModeByte(row.inmodeint);
        for (int j = 0; j < count; ++j) {
            std::uint8_t kind = kWireBitmap;
            // A bitmap with more frames than one group holds is split: the first
            // kMaxFramesPerGroup frames are head frames, and the rest are tail frames under the
            // next sequence number, so such a row uses two numbers.
            if (count > kMaxFramesPerGroup) {
                kind = j < kMaxFramesPerGroup ? kWireBitmapHead : kWireBitmapTail;
                if (j == kMaxFramesPerGroup)
                    ++sequence;
            }
            // The high nibble holds the frame count and the low nibble the frame index, so 3
            // frames give parts 0x30, 0x31 and 0x32.
            const auto part = static_cast<std::uint8_t>((count * 16 + j) % 256);
            // Each frame is cut at the size chosen by the HD prefix check above.
            const Bytes content = packed.frame(j, frameBytes);
            add(buildItemFrame(input.address, static_cast<std::uint8_t>(sequence), window,
                               dates.Ctimeflag, outside, mode, mode, speed,
                               static_cast<std::uint8_t>(row.stoptime),
                               static_cast<std::uint8_t>(row.showlab), kind, part, content));
        }
    }
    return plan;
}

} // namespace halvane::link
