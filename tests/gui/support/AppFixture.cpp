/*
 * Builds the whole desktop program inside the test: seeds a temporary program folder from the
 * source data, registers the given signs, creates the context, the GUI context and every window,
 * then hooks the main window's questions, messages and file choices to the fixture's fields.
 */
#include "gui/support/AppFixture.h"

#include "core/app/DeviceProfiles.h"
#include "core/app/ProgramFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <stdexcept>

namespace halvane::test {

AppFixture::AppFixture(const std::vector<std::string>& signs) {
    // Seeding or adding a sign throws with the returned error's message, so a broken data folder
    // fails the test at construction.
    if (const auto seeded =
            app::seedProgramFolder(dir.path(), std::filesystem::path(HALVANE_SOURCE_DATA_DIR));
        !seeded)
        throw std::runtime_error(seeded.error().message);
    app::DeviceProfiles profiles(dir.path());
    for (const std::string& sign : signs)
        if (const auto added = profiles.add(sign); !added)
            throw std::runtime_error(added.error().message);
    app_ = std::make_unique<services::AppContext>(dir.path(), clock_);
    gui_ = std::make_unique<gui::GuiContext>(*app_);
    gui_->loadLanguage();
    gui::createWindows(*gui_, windows);
    main_ = windows.get<gui::Ttpform>(QStringLiteral("Ttpform"));
    // Every question is recorded and answered with the current answer, read at the time of asking,
    // so a test may change it between steps.
    main_->setQuestionHandler([this](const QString& text, bool) {
        questions << text;
        return answer;
    });
    main_->setMessageHandler([this](const QString& text) { messages << text; });
    main_->setFileChooser([this](bool, const QString&) { return nextFile; });
    main_->resize(1100, 720);
    main_->show();
    QApplication::processEvents();
}

AppFixture::~AppFixture() {
    main_->close();
    delete main_;
}

void AppFixture::click(const char* name) {
    auto* button = main_->findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QVERIFY2(button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList AppFixture::captions(const char* list) {
    QStringList out;
    auto* widget = child<QListWidget>(list);
    for (int i = 0; i < widget->count(); ++i)
        out << widget->item(i)->text();
    return out;
}

} // namespace halvane::test
