#pragma once
// The desktop program as the shell builds it, in the test process: a fresh program folder
// seeded from data/, known signs, every window of the table created in order, the main window
// shown. Questions are answered by `answer`, file dialogs by `nextFile`.

#include "core/app/Clock.h"
#include "core/services/AppContext.h"
#include "gui/GuiContext.h"
#include "gui/Ttpform.h"
#include "gui/WindowTable.h"
#include "support/TempDir.h"

#include <QListWidget>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace halvane::test {

class AppFixture {
  public:
    explicit AppFixture(const std::vector<std::string>& signs = {"LD010-0001"});
    ~AppFixture();

    const std::filesystem::path& folder() const { return dir.path(); }
    gui::Ttpform& main() { return *main_; }
    services::AppContext& app() { return *app_; }

    template <typename T> T* child(const char* name) {
        return main_->findChild<T*>(QString::fromLatin1(name));
    }
    // Clicks a button of the main window by objectName (fails the test when it is missing).
    void click(const char* name);
    QStringList captions(const char* list);

    TempDir dir;
    bool answer = true;    // the answer to every Yes/No question
    QStringList questions; // the questions asked
    QStringList messages;  // the notices shown in message boxes
    QString nextFile;      // what the file dialog returns
    gui::Windows windows;

  private:
    app::SystemClock clock_;
    std::unique_ptr<services::AppContext> app_;
    std::unique_ptr<gui::GuiContext> gui_;
    gui::Ttpform* main_ = nullptr;
};

} // namespace halvane::test
