#pragma once
// The main window: a shell that owns the menus, the status bar and the layout of three areas
// (Ttpform.ui), over the views of gui/main/: the start area (Area_A), the cross preview and
// the properties of the selected row (Area_B), and the lists of the normal and the special
// program (Area_C). Every editing rule is the core ProgramEditor's; the shell turns the views'
// signals into editor calls and shows the editor's state back in the views.

#include "gui/GuiContext.h"

#include "core/editing/ProgramEditor.h"
#include "core/program/VariantTextRenderer.h"
#include "core/services/HistoryService.h"
#include "gui/main/StatusLine.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class tpform;
}

class QLabel;
class QMenu;
class QProgressBar;

namespace halvane::gui {

class CrossPreview;
class CrossPreviewView;
class ProgramEditing;
class ProgramLifecycle;
class ProgramListView;
class RowPropertiesPanel;
class SendFlow;
class SendStatusBar;
class StartArea;
class TfrmMessage;
class Windows;

class Ttpform final : public QMainWindow {
    Q_OBJECT

  public:
    Ttpform(GuiContext& context, Windows& windows, QWidget* parent = nullptr);
    ~Ttpform() override;

    // The first command-line parameter ("HistoryShow" opens the history window at start).
    void setStartParameter(const QString& parameter) { startParameter_ = parameter; }

    // Questions (Yes/No with the caption SystemMSG) and notices go through these, so that tests
    // and scripts can answer them.
    using Question = std::function<bool(const QString& text, bool defaultYes)>;
    void setQuestionHandler(Question question) { question_ = std::move(question); }
    using Message = std::function<void(const QString& text)>;
    void setMessageHandler(Message message) { message_ = std::move(message); }
    using FileChooser = std::function<QString(bool save, const QString& folder)>;
    void setFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }

    editing::ProgramEditor& editor() { return editor_; }
    CrossPreview* cross() const;
    // The send-flow windows (port dialog, master/slave dialog, progress, port error ...).
    SendFlow& sendFlow() { return *flow_; }
    QProgressBar* sendProgress() const;

    // A text handed over by a second start of the program.
    void handleShellMessage(const QString& text);
    // Called by the menu entries and buttons whose windows come later; returns false when the
    // window is not part of this build.
    bool showWindow(const char* className, bool modal);

    // The send flow of the program being edited (the send buttons and "SET TIME").
    void sendActive(app::SendJobKind kind);
    // A brightness or schedule send that begins with its dialog (their menu entries).
    void openKindSend(app::SendJobKind kind);
    // The send a replayed history entry offers, started as its menu entry or button does.
    void sendOffered(const services::OfferedSend& offer);
    // Saves the program being edited into its family's project folder ("Enregistrer").
    bool saveProgram();
    // Opens a saved program ("Guide" after the question which program).
    bool openProgram(int program, const QString& file);
    // Start of the normal (0) or special (1) program.
    void startProgram(int program);
    // The upgrader to launch after the loop, if an upgrade asked for it.
    const std::optional<std::string>& upgraderPackage() const;

    // The texts the main window writes into its status line and its hint line.
    using StatusText = StatusLine::Text;
    static const std::vector<StatusText>& statusTexts() { return StatusLine::texts(); }

  signals:
    void shellMessageHandled(const QString& text, const QString& what);
    void sendFinished(bool success, const QString& summary);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildViews();
    void orderTabs();
    void buildStatusBar();
    void startTimers();
    void setDefaultHandlers();
    void createSendFlow();
    void wireViews();
    void wireShortcuts();
    void wireMenu();
    void firstShow();
    void enableMenuWindows();
    void linkRowWindows();
    void linkServiceWindows();
    void linkScheduleWindows();
    void linkHistoryWindow();
    bool ask(const QString& key, const QString& fallback, bool defaultYes);
    void notice(const QString& text);
    void inform(const QString& text);
    void languageApplied();
    QString hintLine() const;
    void openFaq();
    void openAnimationDialog();

    GuiContext& context_;
    services::AppContext& app_;
    Windows& windows_;
    std::unique_ptr<Ui::tpform> ui_;
    program::VariantTextRenderer renderer_;
    editing::ProgramEditor editor_;
    StartArea* startArea_ = nullptr;
    CrossPreviewView* crossView_ = nullptr;
    RowPropertiesPanel* properties_ = nullptr;
    std::array<ProgramListView*, 2> lists_{};
    ProgramEditing* editing_ = nullptr;
    ProgramLifecycle* lifecycle_ = nullptr;
    TfrmMessage* warning_ = nullptr;
    SendFlow* flow_ = nullptr;
    QLabel* status_ = nullptr;
    std::unique_ptr<StatusLine> statusLine_;
    SendStatusBar* sendStatus_ = nullptr;
    QMenu* TimeBetwween = nullptr;

    QTimer Timer1;
    QTimer tmrStartCmd;
    QTimer tmrAutoClick;
    QTimer Timer2;

    Question question_;
    Message message_;
    FileChooser fileChooser_;
    QString startParameter_;
    bool shownOnce_ = false;
    int portNumber_ = 1;
};

} // namespace halvane::gui
