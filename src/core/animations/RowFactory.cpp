#include "core/animations/RowFactory.h"

#include "core/animations/AnimationLanguageTexts.h"
#include "core/animations/AnimationWorkspace.h"
#include "core/program/Captions.h"
#include "core/program/KindCodes.h"
#include "core/program/TextBitmapFiles.h"

#include <cstdio>
#include <stdexcept>

namespace halvane::animations {

namespace {

// Defaults by chooser position; -1 leaves the column as the slot last held it.
struct KindDefaults {
    int inmodeint, outmodeint, inspeed, stoptime, outspeed, showlab_1, fontsize, Font5x7,
        plainStyle;
};
constexpr KindDefaults kDefaults[] = {
    /* text */ {3, 3, 3, 5, 5, 0x60, 9, 0, 1},
    /* five-by-seven */ {1, 1, 3, 5, 5, -1, -1, 1, 1},
    /* animation */ {0, 0, 3, 5, 5, -1, -1, -1, 0},
    /* date */ {3, 0, 3, 5, 1, 0x30, -1, -1, 0},
    /* time */ {1, 1, 3, 5, 5, 0x30, -1, -1, 0},
    /* temperature */ {1, 1, 3, 5, 5, 0x30, -1, -1, 0},
    /* picture */ {1, 1, 5, 5, 5, -1, -1, -1, 0},
};

std::string textLabel(int chooserPosition, bool special, int rowsBefore) {
    const char* base = chooserPosition == program::chooser_position::kText ? "Texte" : "Text2";
    return std::string(base) + (special ? "_" : ".") + std::to_string(rowsBefore);
}

} // namespace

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

Result<std::optional<int>> RowFactory::appendRow(program::DisplayProgram& program,
                                                 const NewRowRequest& request) {
    const std::optional<int> refused; // nothing added, the program stays as it was
    const int position = request.chooserPosition;
    if (position < 0 || position > program::chooser_position::kPicture)
        return refused;
    const AnimationLanguageTexts texts(context_.programFolder, context_.settings.language());

    std::string label;
    if (position == program::chooser_position::kAnimation) {
        if (request.animationIndex < 0 ||
            request.animationIndex >= context_.animationCatalogue.size())
            return refused;
        label = context_.animationCatalogue.nameAt(request.animationIndex + 1);
    } else if (position != program::chooser_position::kText &&
               position != program::chooser_position::kFiveBySeven) {
        const auto caption = texts.kindCaption(position);
        if (!caption)
            return refused;
        label = *caption;
    }

    program.dropPending();
    // Only the normal program is limited here; the special program's six rows are enforced
    // when a row is committed.
    if (!program.isSpecial() && program.workingCount() >= program::kNormalProgramMaxRows)
        return refused;

    const int row = program.workingCount();
    if (position == program::chooser_position::kText ||
        position == program::chooser_position::kFiveBySeven)
        label = textLabel(position, program.isSpecial(), row);

    program::DisplayItem& item = program.rows[static_cast<std::size_t>(row)];
    const std::uint8_t code = program::kindCodeForChooser(position, request.animationIndex);
    const KindDefaults& d = kDefaults[position];
    item.GBHDarray = signTypeId_;
    item.fontbold = 0;
    item.Check_BB = 0;
    item.showlab = code >= 137 ? 1 : 0;
    item.nameint = code;
    item.inmodeint = static_cast<std::uint8_t>(d.inmodeint);
    item.outmodeint = static_cast<std::uint8_t>(d.outmodeint);
    item.inspeed = static_cast<std::uint8_t>(d.inspeed);
    item.stoptime = static_cast<std::uint8_t>(d.stoptime);
    item.outspeed = static_cast<std::uint8_t>(d.outspeed);
    if (d.showlab_1 >= 0)
        item.showlab_1 = static_cast<std::uint8_t>(d.showlab_1);
    if (d.fontsize >= 0)
        item.fontsize = d.fontsize;
    if (d.Font5x7 >= 0)
        item.Font5x7 = d.Font5x7;
    if (d.plainStyle) {
        item.fontItalic = 0;
        item.fontunderline = 0;
    }

    switch (position) {
    case program::chooser_position::kText:
    case program::chooser_position::kFiveBySeven: {
        item.datastring = position == program::chooser_position::kText ? "" : " ";
        ++context_.TextBitmapCounter;
        const auto base =
            program::textBitmapBasePath(context_.programFolder, label, context_.TextBitmapCounter);
        if (auto written = program::writeBlackBitmap(base, 48, 16); !written)
            return written.error();
        item.dirstr = base.string();
        break;
    }
    case program::chooser_position::kAnimation:
        item.datastring = label;
        break;
    case program::chooser_position::kDate: {
        const app::LocalTime now = context_.clock.localNow();
        item.datastring = todayDateSample(now.year, now.month, now.day);
        break;
    }
    case program::chooser_position::kTime:
        item.datastring = "12:30";
        break;
    case program::chooser_position::kTemperature:
        item.datastring = "25°C ";
        break;
    case program::chooser_position::kPicture:
        item.datastring = request.pictureFile.filename().string();
        item.dirstr = request.pictureFile.string();
        break;
    default:
        break;
    }

    program.appendPending({program::newRowCaption(row + 1, label), true});
    return std::optional<int>(row);
}

} // namespace halvane::animations