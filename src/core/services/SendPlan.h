#pragma once
// A send job made ready on the caller's thread, before the first byte: the questions asked
// (brightness and schedule dialogs, "save first?", "send now?", the random-play question),
// the device selection applied, the project opened, the bodies taken from the settings, the
// text rows' exit mode set to their entry mode, and everything the job needs copied into one
// self-contained SendPlan: the targets and the master address, the bodies, the rows and their
// date windows, the text rows' bitmaps as they are now (BitmapSnapshot), and the history entry
// to record with the rows of its program copy.
//
// What takes time and asks nothing is left for the link worker (packPlan, which the send job
// runs first): packing every sign's item frames from the bitmaps and writing the program copy
// the way the history stores it. Running a plan (LinkWorker, sendJob) never touches
// AppContext, the settings file or the program folder's bitmaps, so the user may go on editing
// while it runs.

#include "core/link/SendJob.h"
#include "core/program/HistoryStore.h"
#include "core/services/AppContext.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::services {

// The questions of a send job, asked on the caller's thread while the plan is made. A window
// shows its dialogs and message boxes; the CLI answers from its options. Every default
// answers as a user pressing OK would, except askYesNo, which gives its defaultAnswer.
class SendQuestions {
  public:
    virtual ~SendQuestions() = default;
    // Full job: the brightness dialog; false when closed without OK (the job is cancelled).
    virtual bool brightness() { return true; }
    // Full job: the opening-hours dialog (normal program) or the special-periods dialog.
    virtual bool schedule(bool specialProgram) {
        (void)specialProgram;
        return true;
    }
    // Full job: "Save the program first?" (key Savehint). Yes saves the active program as a
    // project table in its family folder before the job starts.
    virtual bool saveFirst() { return false; }
    // Full job: "Send now?" (key Sendhint).
    virtual bool confirmSend() { return true; }
    // Any other yes/no question (the random-play question), caption and text already in the
    // interface language.
    virtual bool askYesNo(std::string_view caption, std::string_view text, bool defaultAnswer) {
        (void)caption;
        (void)text;
        return defaultAnswer;
    }
};

struct SendRequest {
    app::SendJobKind kind = app::SendJobKind::Full;
    bool specialProgram = false;
    // Full job: the project table to open and send. Empty: the context's program as it stands
    // (the window's editor).
    std::filesystem::path project;
    // The target signs. Given: the device selection is made from them as the selection window
    // leaves it (the first sign checked, its family kept, others left out with a notice), and
    // each must have a device profile. Not given: the targets of the last confirmed selection
    // (AppContext::sendDatabase).
    std::optional<std::vector<std::string>> signs;
    // "Synchronise" in the selection window: make the first sign the master of the others.
    bool synchronise = false;
    // Who answers the job's questions; null: every default answer.
    SendQuestions* questions = nullptr;
};

class BitmapSnapshot;

struct SendPlan {
    // Set when no plan was made; nothing else is then meaningful. Kind RefusedInput: the
    // request itself is wrong (unknown sign, no project for a full send ...); Damaged: the
    // stored state does not allow the job (a schedule that cannot be sent ...). The message
    // says what to do.
    std::optional<Error> problem;
    // A question was answered No (or a dialog closed): nothing is sent, nothing recorded.
    bool cancelled = false;

    // What the job sends; input.uploads holds the frames of every target once packed.
    link::SendJobInput input;
    // The bitmaps input.rows read when the frames are packed (nothing when no row has one).
    std::shared_ptr<const BitmapSnapshot> bitmaps;
    // The entry recorded before the first byte (when recordHistory), or why none can be.
    bool recordHistory = true;
    program::HistoryEntryInput history;
    std::optional<Error> historyProblem;
    // What stands in the program copy for a text row's picture that is not a bitmap.
    std::vector<std::uint8_t> copyPlaceholder;
    // Whether packPlan has run.
    bool packed = false;

    // What the user should be told about the preparation (signs left out, a language file
    // missing, the program saved ...), in order; each with its language key.
    std::vector<Error> notices;

    // The targets' addresses, in send order.
    std::vector<std::string> signs() const;
};

// The targets a CLI send uses without --sign: every device profile marked as in use. Empty
// when there is none.
std::vector<std::string> signsInUse(const AppContext& context);

// Makes the plan (see above), not packed yet. Changes the context as the send workflow does:
// active program, device selection results and send record, the bodies, the program's exit
// modes, schedule text and synchronisation flag, the remembered random-play answer.
SendPlan prepareSend(AppContext& context, const SendRequest& request);

// The part of a plan that needs neither the context nor an answer, for the link worker: the
// item frames of every target (input.uploads) packed from the plan's bitmaps, and the history
// entry's program copy as the history stores it (through a scratch table in programFolder's
// temp/; when that fails, historyProblem says why). Nothing for a plan already packed, one with
// a problem or a cancelled one. Throws only on programming errors.
void packPlan(SendPlan& plan, const std::filesystem::path& programFolder);

} // namespace halvane::services
