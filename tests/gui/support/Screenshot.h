#pragma once

#include <QString>

class QWidget;

namespace halvane::test {

// Writes a picture of `window` to build/screenshots/<name>.png, where <name> is the window's
// class name, or "<WindowClass>-<state>" (for example "Ttpform-editing"). The window is shown
// and laid out first, so the picture is what a user would see. Returns the file written.
QString saveScreenshot(QWidget& window, const QString& name);

} // namespace halvane::test
