#pragma once
// The detected ports of this run: device name -> device path, in the order they were found.
// Probe threads write it, the link worker reads it; a many-readers/one-writer lock guards it.
// Lives for the whole run (shared with probes that may outlive one detection).

#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halvane::link {

struct DetectionCandidate {
    std::string name; // what identifies the device ("ttyUSB0", or the path of a listed device)
    std::string path; // what is opened ("/dev/ttyUSB0")
    bool operator==(const DetectionCandidate&) const = default;
};

class PortCache {
  public:
    // True when the cache holds this name with this path (names and paths compared without
    // regard to ASCII case).
    bool contains(const DetectionCandidate& c) const;
    // Replaces the path of an entry with the same name, else appends.
    void store(const DetectionCandidate& c);
    std::vector<DetectionCandidate> entries() const;
    bool empty() const;

  private:
    mutable std::shared_mutex mutex_;
    std::vector<DetectionCandidate> entries_;
};

} // namespace halvane::link
