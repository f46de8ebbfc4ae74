/*
 * Guards the port list with a shared mutex: contains, entries and empty take shared locks, store
 * takes the exclusive one; entries returns a copy, so no caller keeps holding the lock.
 */
#include "core/link/PortCache.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace halvane::link {
namespace {
// Case-insensitive for ASCII; the unsigned char cast keeps tolower defined for bytes above 127.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

bool PortCache::contains(const DetectionCandidate& c) const {
    std::shared_lock lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const DetectionCandidate& e) {
        return sameText(e.name, c.name) && sameText(e.path, c.path);
    });
}

void PortCache::store(const DetectionCandidate& c) {
    std::unique_lock lock(mutex_);
    for (DetectionCandidate& e : entries_) {
        // Matched by name only: a device seen at a new path keeps its place in the order and takes
        // the new path.
        if (sameText(e.name, c.name)) {
            e.path = c.path;
            return;
        }
    }
    entries_.push_back(c);
}

std::vector<DetectionCandidate> PortCache::entries() const {
    std::shared_lock lock(mutex_);
    return entries_;
}

bool PortCache::empty() const {
    std::shared_lock lock(mutex_);
    return entries_.empty();
}

} // namespace halvane::link
