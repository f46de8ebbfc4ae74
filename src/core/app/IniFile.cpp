#include "core/app/IniFile.h"

#include "core/app/AppMessages.h"
#include "core/app/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <functional>
#include <mutex>
#include <system_error>
#include <tuple>

namespace halvane::app {

std::optional<int> parseIniInteger(std::string_view text) {
    const std::string t = trim(text);
    if (t.empty())
        return std::nullopt;
    std::string_view digits = t;
    if (digits.front() == '+')
        digits.remove_prefix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (value > 2147483647LL || value < -2147483648LL)
        return std::nullopt;
    return static_cast<int>(value);
}

namespace {

// trim() without a copy: parsing a large file makes no string it does not keep.
std::string_view trimmed(std::string_view text) {
    const char* ws = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(ws);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(ws) - first + 1);
}

} // namespace

IniDocument IniDocument::parse(std::string_view bytes) {
    IniDocument doc;
    const DecodedText decoded = decodeText(bytes);
    doc.encoding_ = decoded.encoding;
    doc.damaged_ = decoded.damaged || decoded.utf8.find('\0') != std::string::npos;
    const std::string& text = decoded.utf8;
    if (text.find("\r\n") == std::string::npos && text.find('\n') != std::string::npos)
        doc.newline_ = "\n";

    doc.lines_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::string current;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view raw = std::string_view(text).substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        pos = end + 1;

        Line line;
        line.text = std::string(raw);
        const std::string_view t = trimmed(raw);
        if (!t.empty() && t.front() == '[') {
            const auto close = t.find(']');
            if (close != std::string::npos) {
                current = trimmed(t.substr(1, close - 1));
                line.isHeader = true;
            }
        } else if (!t.empty() && t.front() != ';') {
            const auto eq = t.find('=');
            if (eq != std::string::npos) {
                line.isEntry = true;
                line.key = trimmed(t.substr(0, eq));
                std::string_view value = trimmed(t.substr(eq + 1));
                if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                                          (value.front() == '\'' && value.back() == '\'')))
                    value = value.substr(1, value.size() - 2);
                line.value = std::string(value);
            }
        }
        line.section = current;
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    for (const Line& line : lines_)
        if (line.isEntry && equalsIgnoreCase(line.section, section) &&
            equalsIgnoreCase(line.key, key))
            return line.value;
    return std::nullopt;
}

IniEntries IniDocument::section(std::string_view section) const {
    IniEntries entries;
    for (const Line& line : lines_)
        if (line.isEntry && equalsIgnoreCase(line.section, section))
            entries.emplace_back(line.key, line.value);
    return entries;
}

std::vector<std::string> IniDocument::sectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        if (!line.isHeader)
            continue;
        bool seen = false;
        for (const auto& n : names)
            seen = seen || equalsIgnoreCase(n, line.section);
        if (!seen)
            names.push_back(line.section);
    }
    return names;
}

bool IniDocument::hasSection(std::string_view section) const {
    for (const Line& line : lines_)
        if (line.isHeader && equalsIgnoreCase(line.section, section))
            return true;
    return false;
}

namespace {

// A line break inside a value would end the line and let the rest read as a new key or
// section, so values are stored on one line whatever they hold.
std::string oneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    return out;
}

} // namespace

void IniDocument::setValue(std::string_view rawSection, std::string_view rawKey,
                           std::string_view rawValue) {
    const std::string sectionName = oneLine(rawSection);
    const std::string keyName = oneLine(rawKey);
    const std::string_view section = sectionName, key = keyName;
    const std::string value = oneLine(rawValue);
    for (Line& line : lines_) {
        if (line.isEntry && equalsIgnoreCase(line.section, section) &&
            equalsIgnoreCase(line.key, key)) {
            line.value = std::string(value);
            line.text = line.key + "=" + line.value;
            return;
        }
    }
    Line entry;
    entry.isEntry = true;
    entry.section = std::string(section);
    entry.key = std::string(key);
    entry.value = std::string(value);
    entry.text = entry.key + "=" + entry.value;

    // Insert after the last non-blank line of the section (so trailing blank lines stay
    // between sections), or append a new section at the end.
    std::optional<std::size_t> lastOfSection;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (equalsIgnoreCase(lines_[i].section, section) &&
            (lines_[i].isHeader || !trim(lines_[i].text).empty()))
            lastOfSection = i;
    if (lastOfSection && !section.empty()) {
        entry.section = lines_[*lastOfSection].section;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*lastOfSection + 1),
                      std::move(entry));
        return;
    }
    if (section.empty()) {
        lines_.insert(lines_.begin(), std::move(entry));
        return;
    }
    if (!lines_.empty() && !trim(lines_.back().text).empty()) {
        Line blank;
        blank.section = lines_.back().section;
        lines_.push_back(blank);
    }
    Line header;
    header.isHeader = true;
    header.section = std::string(section);
    header.text = "[" + header.section + "]";
    lines_.push_back(std::move(header));
    lines_.push_back(std::move(entry));
}

bool IniDocument::removeKey(std::string_view section, std::string_view key) {
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        if (it->isEntry && equalsIgnoreCase(it->section, section) &&
            equalsIgnoreCase(it->key, key)) {
            lines_.erase(it);
            return true;
        }
    }
    return false;
}

std::string IniDocument::serialize() const {
    std::string text;
    for (const Line& line : lines_) {
        text += line.text;
        text += newline_;
    }
    return encodeText(text, encoding_);
}

namespace {

// File systems stamp times in coarse steps (a jiffy on Linux, two seconds on FAT). Until a
// file's modification time lies a step in the past, it may still be changed in place, to the
// same size, without its identity changing.
bool mayStillChangeUnseen(const platform::FileIdentity& id) {
    constexpr std::int64_t kLongestStepNs = 2'000'000'000;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    return now - id.modifiedNs <= kLongestStepNs;
}

} // namespace

struct IniFile::Cache {
    std::mutex mutex;
    std::optional<platform::FileIdentity> identity;
    std::size_t contentHash = 0;
    // The content was read when the file could no longer change without a new identity: the
    // identity alone then says the document is current.
    bool settled = false;
    std::shared_ptr<const IniDocument> document;
};

IniFile::IniFile(std::filesystem::path path)
    : path_(std::move(path)), cache_(std::make_shared<Cache>()) {}

std::shared_ptr<const IniDocument> IniFile::document(bool* unreadable) const {
    const auto before = platform::fileIdentity(path_);
    std::shared_ptr<const IniDocument> kept;
    std::size_t keptHash = 0;
    if (before) {
        const std::lock_guard<std::mutex> lock(cache_->mutex);
        if (cache_->document && cache_->identity == before) {
            if (cache_->settled)
                return cache_->document;
            kept = cache_->document;
            keptHash = cache_->contentHash;
        }
    }
    const auto bytes = before ? readWholeFile(path_) : Result<std::string>(Error{});
    if (unreadable)
        *unreadable = before && !bytes;
    if (!bytes)
        return std::make_shared<const IniDocument>(IniDocument::parse(std::string()));
    // A file read while it might still change unseen is compared by content at every read
    // until it has settled; reading and comparing costs far less than parsing a large file.
    const std::size_t hash = std::hash<std::string_view>{}(*bytes);
    auto doc = kept && keptHash == hash
                   ? kept
                   : std::make_shared<const IniDocument>(IniDocument::parse(*bytes));
    // Kept only when the file did not change while it was read, so what is kept belongs to
    // the identity it is kept under.
    if (platform::fileIdentity(path_) == before) {
        const std::lock_guard<std::mutex> lock(cache_->mutex);
        cache_->identity = before;
        cache_->contentHash = hash;
        cache_->settled = !mayStillChangeUnseen(*before);
        cache_->document = doc;
    }
    return doc;
}

IniDocument IniFile::load() const {
    return *document();
}

std::optional<std::string> IniFile::readValue(std::string_view section,
                                              std::string_view key) const {
    return document()->value(section, key);
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    const auto v = readValue(section, key);
    return v ? *v : std::string(fallback);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int fallback) const {
    const auto v = readValue(section, key);
    if (!v)
        return fallback;
    const auto n = parseIniInteger(*v);
    return n ? *n : fallback;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool fallback) const {
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

IniEntries IniFile::readSection(std::string_view section) const {
    return document()->section(section);
}

std::vector<std::string> IniFile::sectionNames() const {
    return document()->sectionNames();
}

std::string damagedFileMessage(const std::filesystem::path& path) {
    return fillPlaceholders(messages::kFileDamagedUnchanged.english, {path.string()});
}

Result<void>
IniFile::writeMany(const std::vector<std::tuple<std::string, std::string, std::string>>& values) {
    return update([&values](IniDocument& doc) {
        for (const auto& [section, key, value] : values)
            doc.setValue(section, key, value);
    });
}

Result<void> IniFile::update(const std::function<void(IniDocument&)>& change) {
    // A link is written through: the file it points to is read, locked and replaced.
    const std::filesystem::path target = resolveLinks(path_);
    const FileUpdateLock lock(target);
    if (!lock.held())
        return *lock.error();
    // Read again under the lock, never from what is kept: another writer may have replaced
    // the file a moment ago.
    std::error_code ec;
    IniDocument doc;
    if (std::filesystem::exists(target, ec)) {
        const auto bytes = readWholeFile(target);
        if (!bytes)
            return keyedError(bytes.error().kind, path_.string(), messages::kFileReadForUpdate,
                              {path_.string()});
        doc = IniDocument::parse(*bytes);
        // Rewriting a file that did not decode cleanly (binary content, UTF-16 without its
        // byte order mark) would store the misread lines in another encoding, beside the new
        // value: whatever the file held would be lost.
        if (doc.damaged())
            return keyedError(ErrorKind::Damaged, path_.string(), messages::kFileDamagedUnchanged,
                              {path_.string()});
    }
    change(doc);
    // A read-only file stays unchanged, as it would on Windows: renaming over it would
    // otherwise succeed whenever the folder is writable.
    if (hasReadOnlyAttribute(target))
        return keyedError(ErrorKind::ReadOnly, path_.string(), messages::kFileReadOnly,
                          {path_.string()});
    return replaceLockedFile(target, doc.serialize());
}

Result<void> IniFile::writeString(std::string_view section, std::string_view key,
                                  std::string_view value) {
    return writeMany({{std::string(section), std::string(key), std::string(value)}});
}

Result<void> IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    return writeString(section, key, std::to_string(value));
}

Result<void> IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    return writeString(section, key, value ? "1" : "0");
}

bool IniFile::makeWritable() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(path_, ec)) {
        const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
        return fs::is_directory(folder, ec) && !hasReadOnlyAttribute(folder);
    }
    return clearReadOnlyAttribute(path_);
}

Result<void> IniFile::readProblem() const {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec))
        return keyedError(ErrorKind::NotFound, path_.string(), messages::kFileReadMissing,
                          {path_.string()});
    bool unreadable = false;
    const auto doc = document(&unreadable);
    if (unreadable)
        return keyedError(ErrorKind::Denied, path_.string(), messages::kFileReadDeniedOrNotFile,
                          {path_.string()});
    if (doc->damaged())
        return keyedError(ErrorKind::Damaged, path_.string(), messages::kFileReadDamaged,
                          {path_.string()});
    return {};
}

} // namespace halvane::app