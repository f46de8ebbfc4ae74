#include "gui/support/AppFixture.h"

#include "core/app/DeviceProfiles.h"
#include "core/app/ProgramFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <stdexcept>

namespace halvane::test {

AppFixture::AppFixture(const std::vector<std::string> &signs) {
    if (const auto error =
            seedProgramFolder(dir.path(), std::filesystem::path(HALVANE_SOURCE_DATA_DIR)))
        throw std::runtime_error(*error);
    DeviceProfiles profiles(dir.path());
    for (const std::string &sign : signs)
        if (const auto error = profiles.add(sign))
            throw std::runtime_error(*error);
    app_ = std::make_unique<AppContext>(dir.path(), clock_);
    gui_ = std::make_unique<gui::GuiContext>(*app_);
    gui_->loadLanguage();
    gui::createWindows(*gui_, windows);
    main_ = windows.get<gui::Ttpform>(QStringLiteral("Ttpform"));
    main_->setQuestionHandler([this](const QString &text, bool) {
        questions << text;
        return answer;
    });
    main_->setMessageHandler([this](const QString &text) { messages << text; });
    main_->setFileChooser([this](bool, const QString &) { return nextFile; });
    main_->resize(1100, 720);
    main_->show();
    QApplication::processEvents();
}

AppFixture::~AppFixture() {
    main_->close();
    delete main_;
}

void AppFixture::click(const char *name) {
    auto *button = main_->findChild<QAbstractButton *>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QVERIFY2(button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList AppFixture::captions(const char *list) {
    QStringList out;
    auto *widget = child<QListWidget>(list);
    for (int i = 0; i < widget->count(); ++i)
        out << widget->item(i)->text();
    return out;
}

} // namespace halvane::test
