#pragma once
// The main window: the start area (Area_A: start, open, guide, the kind buttons), the property
// area (Area_B: the preview cross, the animation picture and the properties of the selected
// row) and the list area (Area_C: the normal and the special program). Every editing rule is
// the core ProgramEditor's; this class turns widget events into editor calls and shows the
// editor's state back.

#include "gui/GuiContext.h"

#include "core/animations/ProgramEditor.h"
#include "core/program/VariantTextRenderer.h"
#include "core/schedule/BrightnessProfileEditor.h"
#include "core/services/HistoryService.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class tpform;
}

class QAbstractButton;
class QLabel;
class QListWidget;
class QMenu;
class QMovie;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace halvane::gui {

class CrossPreview;
class SendFlow;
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

    animations::ProgramEditor& editor() { return editor_; }
    CrossPreview* cross() const { return cross_; }
    // The send-flow windows (port dialog, master/slave dialog, progress, port error ...).
    SendFlow& sendFlow() { return *flow_; }
    QProgressBar* sendProgress() const { return progress_; }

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

    // The texts the main window writes into its status line and its hint line: the key of each
    // in section "NewMessage" of the language files, and the English text shown until a
    // language gives one. "%1", "%2" … stand for what the text names (a file, a button).
    struct StatusText {
        const char* key;
        const char* english;
    };
    static const std::vector<StatusText>& statusTexts();

  signals:
    void shellMessageHandled(const QString& text, const QString& what);
    void sendFinished(bool success, const QString& summary);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void firstShow();
    void wire();
    void wireMenu();
    bool ask(const QString& key, const QString& fallback, bool defaultYes);
    void notice(const QString& text);
    // The status line shows a text of statusTexts(); it is shown again in the new language
    // whenever a language is applied, so no text of the previous language stays.
    void noticeText(const char* key, const QStringList& arguments = {});
    void showStatus(std::function<QString()> text);
    QString statusText(const char* key, const QStringList& arguments = {}) const;
    void languageApplied();
    QString hintLine() const;
    void inform(const QString& text);
    bool refreshSignChoice();
    // Rebuilds the animation list (its names follow the language) for the confirmed signs.
    void reloadAnimationList();
    void setListControls(int program, bool enabled);
    bool editorSucceeds(const std::function<bool()>& edit);
    void showProgramChanged(int program, bool sendable);
    void kindButton(program::TLedProgram kind);
    void afterRowCreated(program::TLedProgram kind);
    void colourKindButton(program::TLedProgram kind);
    void commitRow();
    void selectRowOf(int program, int index);
    void deleteRow(int program);
    void deleteAllRows(int program);
    void moveRow(int program, int direction);
    void toggleProgramPreview(int program);
    void showNextPreviewRow();
    void refreshLists();
    void refreshPanel();
    void startRowPreview();
    void fillEffectList(const animations::PropertyPanel& panel);
    void textChanged();
    void linesChanged();
    bool fiveBySevenKey(QObject* editor, QKeyEvent* event);
    void applyQuickBrightness(int buttonIndex);
    void markBrightness(int levelIndex);
    void refreshBrightness();
    void openFaq();
    void openAnimationDialog();
    void animationsApplied(int program, int appended, bool anyChecked);
    void openSaved();
    void deleteProfiles();
    QListWidget* listOf(int program) const;
    int programOfList(QObject* list) const;
    QString defaultProjectFolder(int program) const;

    GuiContext& context_;
    services::AppContext& app_;
    Windows& windows_;
    std::unique_ptr<Ui::tpform> ui_;
    program::VariantTextRenderer renderer_;
    animations::ProgramEditor editor_;
    schedule::BrightnessProfileEditor brightness_;
    CrossPreview* cross_ = nullptr;
    QMovie* movie_ = nullptr;
    TfrmMessage* warning_ = nullptr;
    SendFlow* flow_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QToolButton* stopSend_ = nullptr;
    QMenu* TimeBetwween = nullptr;
    // The status texts of the current language by key, and what the status line shows.
    std::map<std::string, QString> statusTexts_;
    std::function<QString()> statusSource_;

    QTimer Timer1;
    QTimer tmrStartCmd;
    QTimer tmrAutoClick;
    QTimer Timer2;

    Question question_;
    Message message_;
    FileChooser fileChooser_;
    QString startParameter_;
    bool shownOnce_ = false;
    bool updating_ = false;
    bool Ctrlpress = false;
    int Ctrlindex = -1;
    int previewProgram_ = -1;
    int portNumber_ = 1;
};

} // namespace halvane::gui
