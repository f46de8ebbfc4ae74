#include "gui/WindowTable.h"

#include "gui/TFormStyle.h"
#include "gui/TfileForm.h"
#include "gui/TfiletypeForm.h"
#include "gui/TfrmMessage.h"
#include "gui/Tfrmdel.h"
#include "gui/TnameForm.h"
#include "gui/Ttpform.h"
#include "gui/history/TForm3.h"
#include "gui/history/TfrmHistory.h"
#include "gui/language/LanguageApplier.h"
#include "gui/language/TlanguageForm.h"
#include "gui/periphery/TfrmAskOpen.h"
#include "gui/periphery/TfrmImageViewer.h"
#include "gui/periphery/Tsendform.h"
#include "gui/periphery/TsknForm.h"
#include "gui/periphery/Ttessmoor.h"
#include "gui/periphery/Ttextscr.h"
#include "gui/schedule/TFDTsel.h"
#include "gui/schedule/Tbrightform.h"
#include "gui/schedule/TfrmNewBright.h"
#include "gui/schedule/TnewTime.h"
#include "gui/schedule/TtimeForm.h"
#include "gui/sendflow/SendFlow.h"
#include "gui/sendflow/TFRegeditShow.h"
#include "gui/sendflow/TForm1.h"
#include "gui/sendflow/TFormSetMain.h"
#include "gui/sendflow/Tformerror.h"
#include "gui/sendflow/TfrmAnimationFlash.h"
#include "gui/sendflow/TfrmPortErr.h"
#include "gui/sendflow/Tsetform.h"
#include "gui/upgrade/TfrmDataMonitorWnd.h"
#include "gui/upgrade/TfrmUpgrade.h"

#include <QLabel>
#include <QPointer>

namespace halvane::gui {

namespace {

// Secondary windows belong to the main window, so they stay above it and close with it.
QWidget* mainWindow(Windows& windows) {
    return windows.find(QStringLiteral("Ttpform"));
}

template <typename Window> WindowEntry dialog(int order, const char* className, const char* role) {
    return {order, className, role, [](GuiContext& context, Windows& windows) -> QWidget* {
                return new Window(context, mainWindow(windows));
            }};
}

// The schedule windows take the program-wide records only.
template <typename Window>
WindowEntry recordsDialog(int order, const char* className, const char* role) {
    return {order, className, role, [](GuiContext& context, Windows& windows) -> QWidget* {
                return new Window(context.app(), mainWindow(windows));
            }};
}

// Windows that need nothing of the program but their owner.
template <typename Window>
WindowEntry plainDialog(int order, const char* className, const char* role) {
    return {order, className, role, [](GuiContext&, Windows& windows) -> QWidget* {
                return new Window(mainWindow(windows));
            }};
}

// A role of the table that no window holds: its work is done by core, which the windows call.
WindowEntry coreRole(int order, const char* className, const char* role) {
    return {order, className, role, [](GuiContext&, Windows&) -> QWidget* { return nullptr; }};
}

// A window of the send flow: the main window's SendFlow owns it (one instance, shown and
// hidden by the flow); the table lists it in its place so that it is found and translated
// like the others.
template <typename Window>
WindowEntry flowWindow(int order, const char* className, const char* role,
                       Window& (SendFlow::*window)()) {
    return {order, className, role, [window](GuiContext&, Windows& windows) -> QWidget* {
                auto* main = windows.get<Ttpform>(QStringLiteral("Ttpform"));
                return main ? &(main->sendFlow().*window)() : nullptr;
            }};
}

// A window of the table that this build does not have yet.
WindowEntry later(int order, const char* className, const char* role) {
    return {order, className, role, {}};
}

} // namespace

const std::vector<WindowEntry>& windowTable() {
    static const std::vector<WindowEntry> table = {
        {1, "Ttpform", "main window",
         [](GuiContext& context, Windows& windows) -> QWidget* {
             return new Ttpform(context, windows);
         }},
        dialog<TFormStyle>(2, "TFormStyle", "style chooser"),
        recordsDialog<TnewTime>(3, "TnewTime", "special-period schedule dialog"),
        plainDialog<TfrmAskOpen>(4, "TfrmAskOpen", "program choice question"),
        {5, "TfrmHistory", "history window",
         [](GuiContext& context, Windows& windows) -> QWidget* {
             auto* history = new TfrmHistory(context.app(), mainWindow(windows));
             // Its headings and details are composed texts: shown again in a new language.
             QObject::connect(&context.languageApplier(), &LanguageApplier::languageApplied,
                              history, &TfrmHistory::languageApplied);
             return history;
         }},
        // The history database is opened by the core's HistoryStore for each use (a
        // connection held for the whole run would keep the file locked).
        coreRole(6, "TDataModule1", "history database connection"),
        plainDialog<TForm3>(7, "TForm3", "history sign list"),
        flowWindow(8, "TfrmPortErr", "port error window", &SendFlow::portErrorWindow),
        flowWindow(9, "TfrmAnimationFlash", "animation selection", &SendFlow::animationDialog),
        {10, "TfrmUpgrade", "library upgrade",
         [](GuiContext& context, Windows& windows) -> QWidget* {
             auto* upgrade =
                 new TfrmUpgrade(context.app(), context.linkWorker(), mainWindow(windows));
             // Its list headings are composed texts: shown again in a new language.
             QObject::connect(&context.languageApplier(), &LanguageApplier::languageApplied,
                              upgrade, &TfrmUpgrade::languageApplied);
             return upgrade;
         }},
        // The upgrade window made its data monitor with it; the monitor takes its place here.
        {11, "TfrmDataMonitorWnd", "data monitor",
         [](GuiContext&, Windows& windows) -> QWidget* {
             return &windows.get<TfrmUpgrade>(QStringLiteral("TfrmUpgrade"))->dataMonitor();
         }},
        plainDialog<TfrmImageViewer>(12, "TfrmImageViewer", "image viewer"),
        // The splash (TfrmStart) is shown here, after entry 12.
        {13, "Ttessmoor", "contact window",
         [](GuiContext& context, Windows& windows) -> QWidget* {
             return new Ttessmoor(context.app().programFolder, mainWindow(windows));
         }},
        flowWindow(14, "Tformerror", "progress window", &SendFlow::progressWindow),
        flowWindow(15, "Tsetform", "port dialog", &SendFlow::portDialog),
        dialog<TnameForm>(16, "TnameForm", "animation naming"),
        recordsDialog<TtimeForm>(17, "TtimeForm", "opening-hours dialog"),
        dialog<TfiletypeForm>(18, "TfiletypeForm", "information type chooser"),
        {19, "TsknForm", "skin chooser",
         [](GuiContext& context, Windows& windows) -> QWidget* {
             auto* window = new TsknForm(mainWindow(windows));
             window->setSkinName(toQString(context.app().settings.getString("skin", "skin")));
             return window;
         }},
        plainDialog<Ttextscr>(20, "Ttextscr", "five-by-seven rendering window"),
        recordsDialog<Tbrightform>(21, "Tbrightform", "brightness settings"),
        dialog<TfileForm>(22, "TfileForm", "file name dialog"),
        {23, "TlanguageForm", "language chooser",
         [](GuiContext& context, Windows& windows) -> QWidget* {
             return new TlanguageForm(context.languageApplier(), mainWindow(windows));
         }},
        flowWindow(24, "TForm1", "port detection window", &SendFlow::detectionWindow),
        recordsDialog<TFDTsel>(25, "TFDTsel", "date window dialog"),
        later(26, "TForm2", "layout tool"),
        flowWindow(27, "TFRegeditShow", "device selection", &SendFlow::deviceSelectionWindow),
        {28, "TfrmNewBright", "brightness dialog",
         [](GuiContext& context, Windows& windows) -> QWidget* {
             return new TfrmNewBright(context.app(),
                                      *windows.get<Tbrightform>(QStringLiteral("Tbrightform")),
                                      mainWindow(windows));
         }},
        dialog<Tfrmdel>(29, "Tfrmdel", "delete dialog"),
        flowWindow(30, "TFormSetMain", "master/slave dialog", &SendFlow::masterDialog),
        dialog<TfrmMessage>(31, "TfrmMessage", "message window"),
        // The opening-hours dialog owns the non-stop notice it shows.
        later(32, "TfrmNonStopMsg", "non-stop notice"),
    };
    return table;
}

void createWindows(GuiContext& context, Windows& windows, const std::function<void()>& splash) {
    for (const WindowEntry& entry : windowTable()) {
        if (entry.order == kSplashAfter + 1 && splash)
            splash();
        const QString className = QString::fromLatin1(entry.className);
        if (!entry.create) {
            windows.placeholders << className;
            continue;
        }
        QWidget* window = entry.create(context, windows);
        if (!window) {
            windows.coreRoles << className;
            continue;
        }
        window->hide();
        windows.add(className, window);
        windows.created << className;
        context.languageApplier().addWindow(window);
    }
    // The send window is never shown, but created and translated like the others.
    auto* send = new Tsendform(mainWindow(windows));
    send->hide();
    windows.add(QStringLiteral("Tsendform"), send);
    windows.created << QStringLiteral("Tsendform");
    context.languageApplier().addWindow(send);
    // The main window's title starts with its product label.
    if (QWidget* main = mainWindow(windows))
        context.languageApplier().setProductLabelText(
            [label = QPointer<QLabel>(main->findChild<QLabel*>(QStringLiteral("lblProgram")))] {
                return label ? label->text() + QLatin1Char(' ') : QString();
            });
}

} // namespace halvane::gui
