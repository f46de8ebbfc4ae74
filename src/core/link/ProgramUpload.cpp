/*
 * ProgramUploader drives a SignTransport through two kinds of upload: a single setting frame
 * retried up to kAttempts times, or a sequence of program frames, each retried the same way. Both
 * begin with open(): the port opens, the receive side is purged, and the preamble is written. Each
 * ends in one of four helpers that close the port. succeed() shows 100 and writes the trailer.
 * fail() reports the failure. lineLost() and stopped() report nothing. A pending stop request
 * turns both fail() and lineLost() into Stopped.
 */
#include "core/link/ProgramUpload.h"

#include "core/link/Checksum.h"
#include "core/link/CommandFrame.h"
#include "core/link/CommandSet.h"

#include <algorithm>

namespace halvane::link {

// Schedule breaks out to the special/normal choice; the two switch times ignore specialProgram.
std::uint8_t ProgramUploader::commandOf(SettingUpload kind, bool specialProgram) {
    switch (kind) {
    case SettingUpload::SwitchOffTime:
        return kSwitchOffTime;
    case SettingUpload::SwitchOnTime:
        return kSwitchOnTime;
    case SettingUpload::Schedule:
        break;
    }
    return specialProgram ? kSpecialSchedule : kNormalSchedule;
}

void ProgramUploader::progress(int percent) {
    // The progress bar stops at 100 even where the step formula runs past it (rows of many
    // bitmap frames count one step per frame).
    transport_.observer().progress(std::clamp(percent, 0, 100));
}

// The purge after opening drops bytes left from before. The result is false when either the
// opening or the preamble write fails.
bool ProgramUploader::open() {
    if (!transport_.openForExchange(kOpenDelayMs))
        return false;
    transport_.purge();
    return transport_.writeFrame(kPreamble);
}

UploadOutcome ProgramUploader::stopped() {
    transport_.closePort();
    return UploadOutcome::Stopped;
}

// Checking the stop first means a stop arriving during the last attempt reports Stopped rather
// than NotAcknowledged.
UploadOutcome ProgramUploader::fail() {
    if (transport_.stopRequested())
        return stopped();
    transport_.closePort();
    transport_.observer().reportFailure();
    return UploadOutcome::NotAcknowledged;
}

UploadOutcome ProgramUploader::lineLost() {
    if (transport_.stopRequested())
        return stopped();
    transport_.closePort();
    return UploadOutcome::LineLost;
}

UploadOutcome ProgramUploader::succeed() {
    progress(100);
    const Bytes trailer = {kTrailerMark, kTrailerEnd};
    transport_.writeFrame(trailer);
    transport_.closePort();
    transport_.observer().status(StatusKey::SendingOk, StatusColour::Green);
    return UploadOutcome::Sent;
}

// The byte sum of the data alone is appended after the frame body, and the sign must echo that
// same sum as its acknowledgement.
UploadOutcome ProgramUploader::uploadSetting(std::string_view address, SettingUpload kind,
                                             bool specialProgram, ByteView data) {
    if (!open()) {
        transport_.closePort();
        return transport_.stopRequested() ? UploadOutcome::Stopped : UploadOutcome::PortNotOpened;
    }
    const std::uint8_t sum = byteSum(data);
    Bytes body = commandFrameBody(address, commandOf(kind, specialProgram), data);
    body.push_back(sum);
    const Bytes trailer = {kTrailerMark, kTrailerEnd};
    // With kAttempts 5, the bar shows 20, 40, 60, 80 and then 100.
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        // The bar shows attempt * 100 / 5 from the first byte of an attempt on.
        progress(attempt * 100 / kAttempts);
        // The trailer is written only when the body went out.
        bool written = transport_.writeFrame(body);
        written = written && transport_.writeFrame(trailer);
        // After a flood WaitAck has closed the port; the remaining attempts then fail at once,
        // as nothing can be written any more.
        if (written && transport_.WaitAck(sum))
            return succeed();
        if (transport_.stopRequested())
            return stopped();
        if (transport_.portFailed())
            return lineLost();
    }
    return fail();
}

UploadOutcome ProgramUploader::uploadProgram(const std::vector<ItemFrame>& frames, int workingRows,
                                             bool purgeBeforeEachRow) {
    if (!open()) {
        transport_.closePort();
        return transport_.stopRequested() ? UploadOutcome::Stopped : UploadOutcome::PortNotOpened;
    }
    progress(0);
    // Example: with workingRows 3, share is 33, so acknowledged frames show 33, 66 and 99, and
    // succeed() then shows 100. With 0 rows, share is 100. More frames than rows push the step
    // past 100, which progress() clamps.
    const int share = workingRows > 0 ? 100 / workingRows : 100;
    int step = 1;
    // Starting at -1 makes the first frame purge whenever purgeBeforeEachRow is set.
    int previousRow = -1;
    for (const ItemFrame& frame : frames) {
        if (transport_.stopRequested())
            return stopped();
        // An answer still owed for an earlier frame must not pass for this frame's.
        transport_.settleLateAnswers();
        if (purgeBeforeEachRow && frame.row != previousRow)
            transport_.purge();
        previousRow = frame.row;
        bool acknowledged = false;
        for (int attempt = 1; attempt <= kAttempts && !acknowledged; ++attempt) {
            acknowledged = transport_.writeFrame(frame.bytes) && transport_.WaitAck(frame.checksum);
            if (!acknowledged && transport_.stopRequested())
                return stopped();
            if (!acknowledged && transport_.portFailed())
                return lineLost();
            if (acknowledged)
                progress(share * step);
            else
                progress(share * (step - 1) + (share / kAttempts) * attempt);
        }
        if (!acknowledged)
            return fail(); // progress 100, AnswerError, help panel
        ++step;
    }
    return succeed();
}

} // namespace halvane::link
