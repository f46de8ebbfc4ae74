/*
 * Starts one display row on the preview engine. previewSettingsOf copies what the preview needs
 * from a DisplayItem, and the row form of start reads the LD0 variant bitmap when the row's kind
 * has bitmaps. The settings form does the actual work: it sets the inverse flag and cross option,
 * then chooses bitmap, text-row or clock-frame playback by kind. Both forms end by setting the
 * display pause while the program preview runs.
 */
#include "core/program/RowPreview.h"

#include "core/program/TextBitmapFiles.h"
#include "core/render/BmpCodec.h"

#include <utility>

namespace halvane::program {

RowPreviewSettings previewSettingsOf(const DisplayItem& row) {
    RowPreviewSettings settings;
    // Gives nullptr for a code that is no row; start then applies only the flags and the pause.
    settings.kind = rowKindOfCode(row.nameint);
    settings.inEffect = row.inmodeint;
    settings.speed = row.inspeed;
    settings.pause = row.stoptime;
    settings.sizeCode = row.showlab_1;
    settings.isStatic = row.isStatic();
    settings.inverse = row.inverse();
    settings.crossOption = row.crossOption();
    return settings;
}

RowPreview::RowPreview(render::PreviewEngine& engine, std::filesystem::path programFolder)
    : engine_(engine), programFolder_(std::move(programFolder)) {}

std::optional<render::Bitmap> RowPreview::readLd0(const DisplayItem& row) const {
    const std::filesystem::path given(row.dirstr);
    // A relative dirstr is taken from the program folder passed to the constructor; an absolute
    // one is used as stored.
    const std::filesystem::path base = given.is_absolute() ? given : programFolder_ / given;
    // Any read failure becomes nothing, so the caller cannot tell a missing file from an
    // unreadable one.
    auto read = render::readBmpFile(variantBitmapPath(base.string(), "LD0"));
    if (!read)
        return std::nullopt;
    return std::move(read).value();
}

RowPreviewStart RowPreview::start(const DisplayItem& row, char dateSeparator) {
    const RowPreviewSettings settings = previewSettingsOf(row);
    std::optional<render::Bitmap> ld0;
    // Only kinds with bitmaps read from disk; other kinds get nullptr and ignore it.
    if (settings.kind && settings.kind->hasBitmaps)
        ld0 = readLd0(row);
    return start(settings, ld0 ? &*ld0 : nullptr, dateSeparator);
}

RowPreviewStart RowPreview::start(const RowPreviewSettings& settings, const render::Bitmap* ld0,
                                  char dateSeparator) {
    // These flags are set before anything plays, even when no kind or bitmap lets playback start.
    engine_.setInverse(settings.inverse);
    engine_.setCrossOption(settings.crossOption);
    RowPreviewStart started;
    if (const RowKind* kind = settings.kind) {
        if (kind->hasBitmaps && ld0) {
            // A five-by-seven row is one screen wide and is shown as it stands; a TrueType row
            // scrolls when its effect says so.
            if (kind->fiveBySeven)
                engine_.showBitmap(*ld0, settings.inEffect, settings.speed, settings.pause);
            else
                engine_.startTextRowPreview(*ld0, settings.inEffect, settings.speed,
                                            settings.pause);
        } else if (kind->clockFrame) {
            engine_.startClockFramePreview(*kind->clockFrame, settings.sizeCode, settings.inEffect,
                                           settings.speed, settings.pause, settings.isStatic,
                                           dateSeparator);
        }
        // Only the animation kind sets this flag. The picture kind has no editor kind, so the flag
        // stays false for it.
        started.animationPicture = kind->editorKind == TLedProgram::mbAnimination;
    }
    // Applies to any row, including one whose kind is null.
    if (engine_.programPreviewRunning())
        engine_.setRowDisplayPause(settings.pause);
    return started;
}

} // namespace halvane::program
