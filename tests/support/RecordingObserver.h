/*
 * A JobObserver that records each callback in public fields, appended in call order under a mutex,
 * so tests can assert on them afterwards. lastStatus reads the newest status key under the same
 * lock.
 */
#pragma once
// A JobObserver that keeps everything it is told, for assertions.

#include "core/link/JobObserver.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace halvane::test {

class RecordingObserver : public link::JobObserver {
  public:
    void status(link::StatusKey key, link::StatusColour colour) override {
        std::lock_guard<std::mutex> lock(mutex_);
        statuses.push_back({key, colour});
    }
    // The colour is not kept.
    void statusText(std::string_view text, link::StatusColour) override {
        std::lock_guard<std::mutex> lock(mutex_);
        texts.emplace_back(text);
    }
    void portError(const Error& error) override {
        std::lock_guard<std::mutex> lock(mutex_);
        portErrors.push_back(error);
    }
    void progress(int percent) override {
        std::lock_guard<std::mutex> lock(mutex_);
        progressValues.push_back(percent);
    }
    // Only the latest value is kept, not a history.
    void showHelpPanel(bool shown) override {
        std::lock_guard<std::mutex> lock(mutex_);
        helpPanel = shown;
    }
    void monitorLine(std::string_view line) override {
        std::lock_guard<std::mutex> lock(mutex_);
        monitorLines.emplace_back(line);
    }

    std::optional<link::StatusKey> lastStatus() const {
        std::lock_guard<std::mutex> lock(mutex_);
        if (statuses.empty())
            return std::nullopt;
        return statuses.back().first;
    }

    std::vector<std::pair<link::StatusKey, link::StatusColour>> statuses;
    std::vector<std::string> texts;
    std::vector<Error> portErrors;
    std::vector<int> progressValues;
    std::vector<std::string> monitorLines;
    bool helpPanel = false;

  private:
    mutable std::mutex mutex_;
};

} // namespace halvane::test
