#pragma once
// The multi-frame upload routine: one opening of the port, the preamble, then frames that the
// sign acknowledges one by one with their checksum, each tried up to five times.
//
//   setting upload (schedule 0xDB/0xDD, switch-off 0xA5, switch-on 0xA6):
//       FF 00 address command data sum(data) FF 28, acknowledged with sum(data)
//   program upload: the item frames of ItemFrames.h, acknowledged with their checksum
//
// A frame that stays unacknowledged after five attempts ends the upload (and only the
// upload: the send job goes on with its next step or sign); so does a line that refuses a
// byte, at once, since no retry can get through it; and so does a stop request (the
// transport's stop token), between two frames or inside any wait.

#include "core/link/ItemFrames.h"
#include "core/link/Transport.h"

#include <string_view>
#include <vector>

namespace halvane::link {

enum class SettingUpload { Schedule, SwitchOffTime, SwitchOnTime };

enum class UploadOutcome {
    Sent,            // everything acknowledged; SendingOk shown
    PortNotOpened,   // the port error was reported by the transport; nothing shown here
    NotAcknowledged, // a frame failed five times; AnswerError shown with the help panel
    LineLost,        // the line refused a byte; the port error was reported by the transport
    Stopped,         // a stop was requested: the port was closed at once; nothing shown
};

class ProgramUploader {
  public:
    static constexpr int kAttempts = 5;
    static constexpr std::int64_t kOpenDelayMs = 200;

    explicit ProgramUploader(SignTransport& transport) : transport_(transport) {}

    // upload(2 / 10 / 11): data are the digits of the schedule body or of a switch time.
    UploadOutcome uploadSetting(std::string_view address, SettingUpload kind, bool specialProgram,
                                ByteView data);

    // upload(1): every frame in order. workingRows is R of the progress formula (rows of the
    // working list); purgeBeforeEachRow is set for the normal program.
    UploadOutcome uploadProgram(const std::vector<ItemFrame>& frames, int workingRows,
                                bool purgeBeforeEachRow);

    // The command byte of a setting upload.
    static std::uint8_t commandOf(SettingUpload kind, bool specialProgram);

  private:
    bool open();
    UploadOutcome fail();
    UploadOutcome lineLost();
    UploadOutcome stopped();
    UploadOutcome succeed();
    void progress(int percent);

    SignTransport& transport_;
};

} // namespace halvane::link
