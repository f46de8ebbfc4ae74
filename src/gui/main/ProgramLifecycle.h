#pragma once
// Starting a program (the start buttons), opening a saved one and saving the program being
// edited into its sign family's project folder. Before a program is started or opened, the
// signs in use are settled: the single known sign, or the signs marked in use.

#include <QObject>
#include <QStringList>

#include <functional>

namespace halvane::animations {
class ProgramEditor;
}
namespace halvane::program {
class VariantTextRenderer;
}

namespace halvane::gui {

class GuiContext;
class ProgramEditing;
class StartArea;
class Windows;

class ProgramLifecycle final : public QObject {
    Q_OBJECT

  public:
    // What the shell offers: questions by message key, a status text by key, a file dialog.
    struct Shell {
        std::function<bool(const char* key, const QString& fallback, bool yes)> ask;
        std::function<void(const char* key, const QStringList& arguments)> noticeText;
        std::function<QString(bool save, const QString& folder)> chooseFile;
    };

    ProgramLifecycle(GuiContext& context, Windows& windows, animations::ProgramEditor& editor,
                     program::VariantTextRenderer& renderer, ProgramEditing& editing,
                     StartArea& start, Shell shell, QObject* parent = nullptr);

    void startProgram(int program);
    // "Guide": asks which program, then for the file.
    void openSaved();
    bool openProgram(int program, const QString& file);
    bool saveProgram();
    // Rebuilds the animation list (its names follow the language) for the confirmed signs.
    void reloadAnimationList();

  signals:
    void problem(const QString& text);  // for the status line
    void informed(const QString& text); // for the status line and a message box
    void brightnessChanged();           // the edited program's profile is shown again
    void editingStarted();              // a program is being edited: it can be saved

  private:
    bool refreshSignChoice();
    void takeProgram(int program);
    bool readProject(int program, const QString& file);
    void offerKinds();
    QString defaultProjectFolder(int program) const;

    GuiContext& context_;
    Windows& windows_;
    animations::ProgramEditor& editor_;
    program::VariantTextRenderer& renderer_;
    ProgramEditing& editing_;
    StartArea& start_;
    Shell shell_;
};

} // namespace halvane::gui
