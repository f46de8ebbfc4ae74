#pragma once
// The windows of the program, created once at start-up in a fixed order and then only
// shown and hidden. One table lists them in that order; an entry without a factory is a window
// that this build does not have yet (its menu item stays disabled until it is filled in).

#include "gui/GuiContext.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace halvane::gui {

class Ttpform;

// Everything a factory may need: the shared context, the main window (created first) and the
// windows created so far.
class Windows {
  public:
    void add(const QString& className, QWidget* window) { windows_.insert(className, window); }
    QWidget* find(const QString& className) const { return windows_.value(className); }
    template <typename T> T* get(const QString& className) const {
        return qobject_cast<T*>(find(className));
    }
    bool has(const QString& className) const { return find(className) != nullptr; }
    // Class names in creation order, those the table lists without a window yet, and the
    // roles that core holds without a window (the history database connection).
    QStringList created;
    QStringList placeholders;
    QStringList coreRoles;

  private:
    QMap<QString, QPointer<QWidget>> windows_;
};

struct WindowEntry {
    int order = 0;         // position in the start-up order
    const char* className; // window class name
    const char* role;
    // Creates the window; empty for a window that is not part of this build yet. A factory
    // that returns no window marks a role that core holds without one.
    std::function<QWidget*(GuiContext&, Windows&)> create;
};

// The table, in start-up order. The splash (`TfrmStart`) is shown between entries 12 and 13.
const std::vector<WindowEntry>& windowTable();
inline constexpr int kSplashAfter = 12;

// Creates every window of the table in order (hidden), calling `splash` in the splash's place
// when given. Entries without a factory are listed in windows.placeholders, roles without a
// window in windows.coreRoles. Every window
// created (and the never-shown `Tsendform` after them) is registered with the context's
// language applier, which puts the main window's product label before its title.
void createWindows(GuiContext& context, Windows& windows, const std::function<void()>& splash = {});

} // namespace halvane::gui
