/*
 * A QLabel that acts as a link. On a left click released inside it, or on Enter, Return or Space
 * while it has focus, it hands url_ to the desktop's URL handler, takes the clicked colour and
 * emits clicked. Colours go through the palette's WindowText role: setNormalColor repaints at
 * once, while setClickedColor takes effect only at the next open.
 */
#include "gui/periphery/TURLLabel.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

namespace halvane::gui {

TURLLabel::TURLLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setFocusPolicy(Qt::StrongFocus);
    // Plain text, so a link text holding "<" is shown as written and not read as markup.
    setTextFormat(Qt::PlainText);
    setTextColor(normalColor_);
    // A link keeps its link colours when a language turns the other labels' text black.
    setProperty("halvaneKeepColour", true);
}

void TURLLabel::setUrl(const QString& url) {
    // The tooltip shows the target, which may differ from the visible text.
    url_ = url;
    setToolTip(url);
}

void TURLLabel::setNormalColor(const QColor& color) {
    normalColor_ = color;
    setTextColor(color);
}

void TURLLabel::setTextColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TURLLabel::open() {
    // A link the desktop cannot open is left to the desktop: the label shows nothing more.
    if (!url_.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(url_));
    setTextColor(clickedColor_);
    emit clicked();
}

void TURLLabel::mousePressEvent(QMouseEvent* event) {
    // Remembers that a left press began on the label; only such a press can turn into a click.
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TURLLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A drag that leaves the label before release is no click.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Reset before anything else, so a later release cannot reuse this press.
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        open();
}

void TURLLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        // The key is used up and not passed on to QLabel.
        open();
        return;
    }
    QLabel::keyPressEvent(event);
}

} // namespace halvane::gui
