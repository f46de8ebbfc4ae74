#pragma once
// Helpers of the schedule window tests: a program folder with a settings file and a fixed
// clock, choosing from a field's pop-up list the way a user does, and answering modal windows.

#include "core/app/AppContext.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

namespace halvane::test {

struct WindowContext {
    explicit WindowContext(const std::string &settingsText = "",
                           LocalTime now = LocalTime{2026, 12, 17, 9, 0, 0, 4})
        : clock(now), context(folder.path(), clock) {
        if (!settingsText.empty())
            folder.write("tiaoping.ini", settingsText);
    }
    std::string settingsText() const { return folder.read("tiaoping.ini"); }
    std::string setting(const std::string &section, const std::string &key) const {
        return context.settings.getString(section, key, "<missing>");
    }

    TempDir folder;
    VirtualClock clock;
    AppContext context;
};

// Presses the left mouse button on the field named `fieldName` in `window`, then clicks the
// list item whose caption is `caption` in the pop-up list that opened. False when no list
// opened or it has no such item.
inline bool chooseFromList(QWidget &window, const QString &fieldName, const QString &caption) {
    auto *field = window.findChild<QLineEdit *>(fieldName);
    if (!field)
        return false;
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QMenu *open = nullptr;
    for (QMenu *menu : window.findChildren<QMenu *>())
        if (menu->isVisible())
            open = menu;
    if (!open)
        return false;
    for (QAction *action : open->actions()) {
        if (action->text() == caption) {
            const QRect place = open->actionGeometry(action);
            if (place.isEmpty()) {
                action->trigger();
            } else {
                QTest::mouseClick(open, Qt::LeftButton, {}, place.center());
            }
            QApplication::processEvents();
            return !open->isVisible();
        }
    }
    open->close();
    return false;
}

inline QString fieldText(QWidget &window, const QString &name) {
    auto *field = window.findChild<QLineEdit *>(name);
    return field ? field->text() : QStringLiteral("<no %1>").arg(name);
}

// Runs `answer` on the next modal window that opens within a few seconds (from inside its
// event loop); `seen` tells whether one opened.
inline void answerNextModal(std::function<void(QWidget *)> answer, bool *seen) {
    auto *timer = new QTimer;
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    *seen = false;
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, answer, seen] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            *seen = true;
            answer(modal);
        } else if (elapsed->elapsed() > 3000) {
            timer->stop();
        } else {
            return;
        }
        timer->deleteLater();
        delete elapsed;
    });
    timer->start(20);
}

} // namespace halvane::test
