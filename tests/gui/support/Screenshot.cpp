/*
 * Shows the window if hidden and processes pending events so the layout is done, then saves its
 * grab as <name>.png in the screenshot folder, which it creates, and returns the path.
 */
#include "gui/support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace halvane::test {

QString saveScreenshot(QWidget& window, const QString& name) {
    if (!window.isVisible())
        window.show();
    window.ensurePolished();
    QApplication::processEvents();
    const QString folder = QStringLiteral(HALVANE_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString path = folder + "/" + name + ".png";
    window.grab().save(path);
    return path;
}

} // namespace halvane::test
