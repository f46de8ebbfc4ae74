#pragma once
// Windows-profile style INI files: the settings file, language files, device profiles and the
// INI files inside upgrade packages all go through here.
//
// Semantics follow the Windows profile functions the files were made for: section and key
// names compare without regard to ASCII case, values are text, a missing key gives the
// caller's default, a number that does not parse gives the default, a boolean is any integer
// (non-zero = true). Writing keeps every other line, comment and the order, creating the
// section or key when missing, and keeps the file's encoding.

#include "core/Result.h"
#include "core/app/TextEncoding.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halvane::app {

using IniEntries = std::vector<std::pair<std::string, std::string>>;

// An INI file held in memory, line by line.
class IniDocument {
  public:
    // Parses bytes in any supported encoding. Never fails: lines that are neither a section
    // header nor key=value are kept and ignored.
    static IniDocument parse(std::string_view bytes);

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    IniEntries section(std::string_view section) const;
    std::vector<std::string> sectionNames() const;
    bool hasSection(std::string_view section) const;

    void setValue(std::string_view section, std::string_view key, std::string_view value);
    bool removeKey(std::string_view section, std::string_view key);

    // Serialises in the document's encoding with its original line ending.
    std::string serialize() const;

    TextEncoding encoding() const { return encoding_; }
    void setEncoding(TextEncoding e) { encoding_ = e; }
    // True when the bytes could not be decoded cleanly (truncated UTF-16, NUL bytes ...).
    bool damaged() const { return damaged_; }

  private:
    struct Line {
        std::string text;    // the line as it stands (UTF-8, without line ending)
        std::string section; // section this line belongs to ("" before the first header)
        bool isHeader = false;
        bool isEntry = false;
        std::string key;   // trimmed key of an entry
        std::string value; // trimmed value of an entry
    };
    std::vector<Line> lines_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::string newline_ = "\r\n";
    bool damaged_ = false;
};

// One INI file on disk. Every read looks at the file again, so a value written by another part
// of the program or by another program is seen by the next reader at once. The parsed document
// is kept while the file stays the same one (device and inode, size, modification and change
// times to the nanosecond), so that many reads of a large file parse it once. A file changed in
// the last two seconds may still change without a new identity (file systems stamp times in
// coarse steps): until then each read also compares its content with what was parsed.
// Copies share what they keep.
//
// Writes are read-modify-writes under the file's update lock (see AtomicFile.h): concurrent
// writers of different keys, in this process or in others, never lose each other's values.
class IniFile {
  public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    int readInteger(std::string_view section, std::string_view key, int fallback) const;
    bool readBool(std::string_view section, std::string_view key, bool fallback) const;
    std::optional<std::string> readValue(std::string_view section, std::string_view key) const;
    IniEntries readSection(std::string_view section) const;
    std::vector<std::string> sectionNames() const;

    // Writes fail with the Error naming the file: ReadOnly for a read-only file or folder,
    // NotFound for a missing folder. A file that exists but does not decode cleanly
    // (IniDocument::damaged) is never rewritten: the write is refused as Damaged with
    // damagedFileMessage() and the file stays as it is.
    Result<void> writeString(std::string_view section, std::string_view key,
                             std::string_view value);
    Result<void> writeInteger(std::string_view section, std::string_view key, int value);
    Result<void> writeBool(std::string_view section, std::string_view key, bool value);
    // Several keys in one read-modify-write.
    Result<void>
    writeMany(const std::vector<std::tuple<std::string, std::string, std::string>>& values);
    // Any read-modify-write: reads the file, lets `change` modify the document and writes it
    // back, all under the update lock, so that values read and written back are current.
    Result<void> update(const std::function<void(IniDocument&)>& change);

    // "Clear the read-only attribute": when the file is not writable, try to give the owner
    // write permission. True when the file can be written afterwards (or does not exist yet
    // and its folder is writable).
    bool makeWritable() const;

    // Succeeds when the file reads cleanly; otherwise why it could not be read: NotFound,
    // Denied (unreadable) or Damaged (damaged encoding, binary content), naming the file.
    Result<void> readProblem() const;

    IniDocument load() const;

  private:
    struct Cache;
    // The parsed file, from what is kept when the file has not changed. `unreadable` is set when
    // the file exists but cannot be read.
    std::shared_ptr<const IniDocument> document(bool* unreadable = nullptr) const;

    std::filesystem::path path_;
    std::shared_ptr<Cache> cache_;
};

// Why a write to a damaged INI file was refused, naming the file and what to do.
std::string damagedFileMessage(const std::filesystem::path& path);

// Integer parsing as the profile readers do it: optional sign and decimal digits, surrounding
// blanks allowed; anything else gives nothing.
std::optional<int> parseIniInteger(std::string_view text);

} // namespace halvane::app