#pragma once
// The questions and answers document of the current language (the start area's button, the
// menu entry and the help of a failed send open it): shown by the desktop's PDF viewer, or the
// status line says why it cannot be.

#include <functional>

class QString;

namespace halvane::services {
struct AppContext;
}

namespace halvane::gui {

class StatusLine;

// `message` repeats in a message box what the status line says when the document is missing.
void openFaqDocument(const services::AppContext& app, StatusLine& status,
                     const std::function<void(const QString&)>& message);

} // namespace halvane::gui
