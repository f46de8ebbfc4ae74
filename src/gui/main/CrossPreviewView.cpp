/*
 * Builds the preview from the generated form, adds the cross preview to Pnll2's layout and owns
 * one QMovie for imgGif. Showing a row always stops the movie, hides the picture and clears the
 * cross first. RowPreview then starts the row on the cross's engine, and when its result reports
 * an animation picture the row's GIF plays beside the cross. The program preview is handed to the
 * cross, and each next row is deferred through the event loop.
 */
#include "gui/main/CrossPreviewView.h"

#include "ui_CrossPreviewView.h"

#include "gui/CrossPreview.h"
#include "gui/GuiContext.h"

#include "core/animations/AnimationCatalogue.h"
#include "core/program/RowPreview.h"
#include "core/render/ClockFrames.h"
#include "core/services/AppContext.h"

#include <QMovie>
#include <QTimer>

#include <filesystem>
#include <system_error>

namespace halvane::gui {

CrossPreviewView::CrossPreviewView(services::AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::CrossPreviewView>()) {
    ui_->setupUi(this);
    // The cross is parented to Pnll2 and added to its layout, so Qt deletes it with the form;
    // cross_ is only a plain pointer to it.
    cross_ = new CrossPreview(app_.clock, ui_->Pnll2);
    cross_->setObjectName(QStringLiteral("Image11"));
    cross_->setToolTip(QStringLiteral("Preview of the cross"));
    cross_->setAccessibleName(cross_->toolTip());
    cross_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui_->Pnll2->layout()->addWidget(cross_);
    movie_ = new QMovie(this);
    ui_->imgGif->setMovie(movie_);
}

CrossPreviewView::~CrossPreviewView() = default;

void CrossPreviewView::showRow(const program::DisplayItem* row) {
    movie_->stop();
    ui_->imgGif->setVisible(false);
    cross_->stopAndClear();
    if (!row)
        return;
    program::RowPreview preview(cross_->engine(), app_.programFolder);
    // The start result decides whether the GIF is shown; the date separator comes from the locale.
    if (preview.start(*row, render::localeDateSeparator()).animationPicture)
        playAnimationPicture(*row);
    cross_->kick();
}

void CrossPreviewView::playAnimationPicture(const program::DisplayItem& row) {
    ui_->imgGif->setVisible(true);
    const auto relative = animations::animationPreviewPath(
        app_.animationCatalogue, row.nameint, row.isStatic(), app_.settings.language());
    const std::filesystem::path file =
        relative ? app_.programFolder / *relative : std::filesystem::path();
    std::error_code error;
    // The error_code overload keeps is_regular_file from throwing; a filesystem error counts as a
    // missing file.
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) {
        // A missing preview shows an empty frame.
        ui_->imgGif->clear();
        return;
    }
    movie_->setFileName(toQString(file.string()));
    // The movie's speed follows the row's inspeed, converted to Qt's percentage by
    // gifSpeedPercent.
    movie_->setSpeed(render::gifSpeedPercent(row.inspeed));
    movie_->setCacheMode(QMovie::CacheAll);
    ui_->imgGif->setMovie(movie_);
    movie_->start();
}

void CrossPreviewView::stopAll() {
    cross_->stopProgramPreview();
    movie_->stop();
}

void CrossPreviewView::clear() {
    cross_->stopAndClear();
}

void CrossPreviewView::startProgramPreview(std::function<void()> nextRow) {
    cross_->stopAndClear();
    cross_->startProgramPreview([this, nextRow = std::move(nextRow)] {
        // Called from inside an engine tick: the next row shows once the tick is over.
        QTimer::singleShot(0, this, nextRow);
    });
}

void CrossPreviewView::stopProgramPreview() {
    cross_->stopProgramPreview();
}

bool CrossPreviewView::programPreviewRunning() const {
    return cross_->programPreviewRunning();
}

} // namespace halvane::gui
