/*
 * Builds a frameless splash window holding the program caption, a clock preview cross and a name
 * label; showFor runs it for a set time. showFor starts the preview, centres and shows the window,
 * then blocks the caller in a local event loop until a single-shot timer quits it. Painting and
 * timers keep running during that wait. Afterwards the preview is stopped and the window hidden.
 */
#include "gui/TfrmStart.h"

#include "gui/CrossPreview.h"

#include "core/render/ClockFrames.h"

#include <QEventLoop>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace halvane::gui {

TfrmStart::TfrmStart(GuiContext& context, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmStart"));
    setStyleSheet(QStringLiteral("#frmStart { background: #ffffff; border: 1px solid #b0b7bf; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(14);
    auto* title = new QLabel(toQString(context.app().settings.caption()), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    // The title is bold and six points larger than the default font.
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    title->setFont(font);
    cross_ = new CrossPreview(context.app().clock, this);
    cross_->setObjectName(QStringLiteral("Image1"));
    cross_->setFixedSize(CrossPreview::kPicture, CrossPreview::kPicture);
    auto* name = new QLabel(QStringLiteral("Halvane"), this);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addWidget(cross_, 0, Qt::AlignHCenter);
    layout->addWidget(name);
}

void TfrmStart::showFor(int ms) {
    // The picture: the time scrolls in, holds and leaves, as on a sign.
    cross_->engine().setCrossOption(true);
    cross_->engine().startClockFramePreview(render::ClockFrameKind::Time, 48, 3, 1, 1, false,
                                            render::localeDateSeparator());
    cross_->kick();
    adjustSize();
    // adjustSize runs first so that rect() has the final size; the window is then centred on its
    // screen's available area.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    // repaint draws the first frame at once, before the loop starts.
    repaint();
    // A local event loop rather than a sleep: the preview's events keep being processed for ms
    // milliseconds while the caller waits here.
    QEventLoop pause;
    QTimer::singleShot(ms, &pause, &QEventLoop::quit);
    pause.exec();
    cross_->stopAndClear();
    hide();
}

} // namespace halvane::gui
