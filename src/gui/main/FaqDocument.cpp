/*
 * Finds the questions and answers PDF for the language setting below the program folder and hands
 * it to the desktop. Each failure leaves a notice in the status line. Only the missing-file case
 * also repeats that notice through `message`.
 */
#include "gui/main/FaqDocument.h"

#include "gui/GuiContext.h"
#include "gui/main/StatusLine.h"

#include "core/app/ShellMessages.h"
#include "core/services/AppContext.h"

#include <QDesktopServices>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace halvane::gui {

void openFaqDocument(const services::AppContext& app, StatusLine& status,
                     const std::function<void(const QString&)>& message) {
    const std::string language = app.settings.language();
    const auto relative = app::faqDocumentPath(language);
    if (!relative) {
        status.noticeText("NoFaqForLanguage", {toQString(language)});
        return;
    }
    const std::filesystem::path file = app.programFolder / *relative;
    std::error_code error;
    // With the error_code overload, a filesystem error counts as a missing file instead of
    // throwing.
    if (!std::filesystem::is_regular_file(file, error)) {
        status.noticeText("FaqMissing",
                          {toQString(file.string()), toQString(app.programFolder.string())});
        message(status.shown());
        return;
    }
    // Qt returns false when no application could open the file.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(toQString(file.string()))))
        status.noticeText("NoPdfViewer", {toQString(file.string())});
}

} // namespace halvane::gui
