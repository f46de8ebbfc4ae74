/*
 * Builds one new pending row in the normal or special program from a chooser request. appendRow
 * looks up the kind and its caption label and refuses, leaving the program untouched, when either
 * is missing. It then drops any pending row, fills the next row slot from the kind's defaults and
 * the sign type, and writes a blank bitmap for bitmap kinds. Last it appends the pending list
 * entry. The only error returned comes from the bitmap write; refusals are an empty optional.
 */
#include "core/animations/RowFactory.h"

#include "core/animations/AnimationLanguageTexts.h"
#include "core/animations/AnimationWorkspace.h"
#include "core/program/Captions.h"
#include "core/program/RowKinds.h"
#include "core/program/TextBitmapFiles.h"

#include <cstdio>
#include <stdexcept>

namespace halvane::animations {

namespace {

// A five-by-seven row in the special program with 3 rows before it gives "Text2_3"; a text row in
// the normal program with none gives "Texte.0".
std::string textLabel(const program::RowKind& kind, bool special, int rowsBefore) {
    const char* base = kind.fiveBySeven ? "Text2" : "Texte";
    return std::string(base) + (special ? "_" : ".") + std::to_string(rowsBefore);
}

} // namespace

// Day first, each part zero-padded: day and month to two digits, year to four.
std::string todayDateSample(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
    return text;
}

Result<std::optional<int>> RowFactory::AddListview1(const NewRowRequest& request) {
    return appendRow(context_.normalProgram, request);
}

Result<std::optional<int>> RowFactory::addlistview3(const NewRowRequest& request) {
    return appendRow(context_.specialProgram, request);
}

namespace {

// A negative sizeCode, fontsize or font5x7 leaves that field of the reused row slot as it was;
// plainStyle clears italic and underline.
void applyDefaults(program::DisplayItem& item, const program::RowDefaults& d) {
    item.inmodeint = static_cast<std::uint8_t>(d.inmodeint);
    item.outmodeint = static_cast<std::uint8_t>(d.outmodeint);
    item.inspeed = static_cast<std::uint8_t>(d.inspeed);
    item.stoptime = static_cast<std::uint8_t>(d.stoptime);
    item.outspeed = static_cast<std::uint8_t>(d.outspeed);
    if (d.sizeCode >= 0)
        item.showlab_1 = static_cast<std::uint8_t>(d.sizeCode);
    if (d.fontsize >= 0)
        item.fontsize = d.fontsize;
    if (d.font5x7 >= 0)
        item.Font5x7 = d.font5x7;
    if (d.plainStyle) {
        item.fontItalic = 0;
        item.fontunderline = 0;
    }
}

} // namespace

// Bitmap kinds start blank, with a single space for five-by-seven rows; kinds without a clock
// frame start empty.
std::string sampleText(const program::RowKind& kind, const app::LocalTime& now) {
    if (kind.hasBitmaps)
        return kind.fiveBySeven ? " " : "";
    if (!kind.clockFrame)
        return {};
    switch (*kind.clockFrame) {
    case render::ClockFrameKind::Date:
        return todayDateSample(now.year, now.month, now.day);
    case render::ClockFrameKind::Time:
        return "12:30";
    case render::ClockFrameKind::Temperature:
        return "25°C ";
    }
    return {};
}

std::optional<std::string> RowFactory::labelFor(const program::RowKind& kind,
                                                const NewRowRequest& request) const {
    // Kind code 0 is the animation kind. The 0-based request index is bounds-checked, then read
    // from the catalogue as index + 1.
    if (kind.code == 0) {
        if (request.animationIndex < 0 ||
            request.animationIndex >= context_.animationCatalogue.size())
            return std::nullopt;
        return context_.animationCatalogue.nameAt(request.animationIndex + 1);
    }
    if (kind.hasBitmaps)
        return std::string(); // named after the row's bitmap
    const AnimationLanguageTexts texts(context_.programFolder, context_.settings.language());
    return texts.kindCaption(kind.chooserPosition);
}

Result<std::optional<int>> RowFactory::appendRow(program::DisplayProgram& program,
                                                 const NewRowRequest& request) {
    // A refusal is an empty optional rather than an error, so callers tell "not added" from a
    // failed bitmap write.
    const std::optional<int> refused; // nothing added, the program stays as it was
    const program::RowKind* kind = program::rowKindAt(request.chooserPosition);
    if (!kind)
        return refused;
    std::optional<std::string> label = labelFor(*kind, request);
    if (!label)
        return refused;

    program.dropPending();
    // Only the normal program is limited here; the special program's six rows are enforced
    // when a row is committed.
    if (!program.isSpecial() && program.workingCount() >= program::kNormalProgramMaxRows)
        return refused;

    // The new row goes to the first slot after the working rows, counted after the pending row is
    // dropped, so a replaced pending row reuses its slot.
    const int row = program.workingCount();
    if (kind->hasBitmaps)
        label = textLabel(*kind, program.isSpecial(), row);

    program::DisplayItem& item = program.rows[static_cast<std::size_t>(row)];
    const std::uint8_t code =
        program::kindCodeForChooser(kind->chooserPosition, request.animationIndex);
    item.GBHDarray = signTypeId_;
    item.fontbold = 0;
    item.Check_BB = 0;
    // showlab is 1 for kind codes of 137 and above, 0 otherwise.
    item.showlab = code >= 137 ? 1 : 0;
    item.nameint = code;
    applyDefaults(item, kind->defaults);
    item.datastring = sampleText(*kind, context_.clock.localNow());

    if (kind->hasBitmaps) {
        // The counter is advanced before the write, so each bitmap gets a new base name even after
        // a failed write. The file is 48 by 16.
        ++context_.TextBitmapCounter;
        const auto base =
            program::textBitmapBasePath(context_.programFolder, *label, context_.TextBitmapCounter);
        if (auto written = program::writeBlackBitmap(base, 48, 16); !written)
            return written.error();
        item.dirstr = base.string();
    } else if (kind->code == 0) {
        item.datastring = *label;
    } else if (kind->pictureFile) {
        item.datastring = request.pictureFile.filename().string();
        item.dirstr = request.pictureFile.string();
    }

    // Captions number rows from 1, so the row at index 0 is captioned with number 1.
    program.appendPending({program::newRowCaption(row + 1, *label), true});
    return std::optional<int>(row);
}

} // namespace halvane::animations
