/*
 * Unpacks a ZIP upgrade package in two passes that share one Unpacker. First, plan() reads only
 * the archive's directory. It refuses the whole package on an unsafe name, a special file type,
 * two members with one landing place, a member count over the limit or a declared size over the
 * limit, all before anything touches the disk. Then extract() writes the planned members into a
 * temporary sibling folder and recounts the bytes actually inflated. Each refusal is thrown as a
 * Refusal and caught in unpackArchive, which returns its Error and deletes the temporary folder;
 * only a complete folder that passes the optional check is renamed over the target.
 */
#include "core/link/upgrade/UpgradePackage.h"

#include "core/app/AtomicFile.h"
#include "core/link/upgrade/UpgradeMessages.h"

#include <zip.h>

#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace halvane::link::upgrade {
namespace fs = std::filesystem;

namespace {

// File type bits of a member made on a Unix system (upper half of the external attributes).
constexpr std::uint32_t kUnixTypeMask = 0170000;
constexpr std::uint32_t kUnixRegular = 0100000;
constexpr std::uint32_t kUnixDirectory = 0040000;

// Uses zip_discard rather than zip_close, so the read-only archive is released without any attempt
// to write it back, also when a Refusal unwinds past it.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// Closes a member's read handle whenever extractFile leaves, including by a thrown Refusal.
struct MemberCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Member = std::unique_ptr<zip_file_t, MemberCloser>;

// Turns the error code that zip_open reports through its int out-parameter into libzip's text for
// the not-a-ZIP message.
std::string libzipError(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Why the unpacking stopped. Thrown only inside this file, from deep in the checks and the
// extraction, and turned into the Error of the public functions below.
struct Refusal {
    // Built by keyedError and handed unchanged to the caller of unpackArchive.
    Error error;
};

// One member as it will be written: its path below the package folder.
struct PlannedMember {
    // Position in the archive's directory; extractFile opens the member by this index, not by its
    // name.
    zip_uint64_t index = 0;
    std::string name; // as stored, for messages
    // Result of safeRelativePath: relative, never empty, and free of "..", "." and empty parts.
    fs::path relative;
    bool isDirectory = false;
    // Uncompressed size from the archive's directory. A folder must declare 0, and extractFile
    // holds a file to at most this many bytes.
    std::uint64_t declaredSize = 0;
};

class Unpacker {
  public:
    Unpacker(std::string displayName, const PackageLimits& limits)
        : displayName_(std::move(displayName)), limits_(limits) {}

    // The sentence's first value is the package's name; `args` are the values after it.
    [[noreturn]] void refuse(const MessageTemplate& sentence, std::vector<std::string> args = {},
                             ErrorKind kind = ErrorKind::Damaged,
                             const std::string& file = {}) const {
        // Puts the package name first, so each sentence's first value is the package. The Error's
        // file is the member passed by refuseMember, or else the package's display name.
        args.insert(args.begin(), displayName_);
        throw Refusal{
            keyedError(kind, file.empty() ? displayName_ : file, sentence, std::move(args))};
    }
    // The sentence's values are the package's name, the member's and `more`.
    [[noreturn]] void refuseMember(const MessageTemplate& sentence, const std::string& member,
                                   std::vector<std::string> more = {},
                                   ErrorKind kind = ErrorKind::Damaged) const {
        // The member goes first in `more` and refuse then puts the package before it, so the
        // values become package, member, then the extra values, and the member becomes the Error's
        // file.
        more.insert(more.begin(), member);
        refuse(sentence, std::move(more), kind, member);
    }

    // Runs every check that needs only the archive's directory, in archive order, and stops at the
    // first refusal; nothing is written. A negative count means libzip could not read the
    // directory.
    std::vector<PlannedMember> plan(zip_t* archive) const {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        if (count < 0)
            refuse(messages::kUpgradePackageDamaged);
        if (static_cast<std::uint64_t>(count) > limits_.maxMembers)
            refuse(messages::kUpgradePackageTooManyMembers,
                   {std::to_string(count), std::to_string(limits_.maxMembers)});
        std::vector<PlannedMember> members;
        // Maps each lowercased landing key to the stored name of the first member that had it, for
        // refuseSecondCopy.
        std::map<std::string, std::string> firstNames; // by landing place, without case
        std::uint64_t total = 0;
        for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
            PlannedMember member = planMember(archive, i);
            refuseSecondCopy(member, firstNames);
            total += member.declaredSize;
            // Both the member alone and the running sum are checked. With the default 256 MiB, a
            // single 300 MiB member is refused at once, and three members of 100 MiB are refused
            // on the third, which the message names.
            if (member.declaredSize > limits_.maxUnpackedBytes || total > limits_.maxUnpackedBytes)
                refuseMember(messages::kUpgradeMemberTooLarge, member.name,
                             {sizeText(limits_.maxUnpackedBytes)});
            members.push_back(std::move(member));
        }
        return members;
    }

    // Writes members in planned order. Each file's parent folders are made first because an
    // archive need not list folders before the files inside them. The first failure throws and
    // leaves the remaining members unwritten; the caller removes `into`.
    void extract(zip_t* archive, const std::vector<PlannedMember>& members, const fs::path& into) {
        for (const auto& member : members) {
            const fs::path target = into / member.relative;
            std::error_code ec;
            if (member.isDirectory) {
                fs::create_directories(target, ec);
                if (ec)
                    refuseMember(messages::kUpgradeMemberNotCreated, member.name, {ec.message()},
                                 ErrorKind::Io);
                continue;
            }
            fs::create_directories(target.parent_path(), ec);
            if (ec)
                refuseMember(messages::kUpgradeMemberNotCreated, member.name, {ec.message()},
                             ErrorKind::Io);
            extractFile(archive, member, target);
        }
    }

  private:
    // Whole mebibytes are shown as MiB and anything else in bytes: 268435456 gives "256 MiB", 1000
    // gives "1000 bytes".
    static std::string sizeText(std::uint64_t bytes) {
        if (bytes % (1024 * 1024) == 0)
            return std::to_string(bytes / (1024 * 1024)) + " MiB";
        return std::to_string(bytes) + " bytes";
    }

    // Two members that land on the same file (the same name, or names that differ only by
    // separators, "." folders or case, as the package's lookups ignore case) would let the
    // later one silently replace the earlier: which image reaches a sign would depend on the
    // order inside the archive. A folder may be listed more than once.
    void refuseSecondCopy(const PlannedMember& member,
                          std::map<std::string, std::string>& firstNames) const {
        // The key is the slash-separated cleaned path with ASCII letters lowered, so "Bin\FW.BIN"
        // and "bin/./fw.bin" both give "bin/fw.bin".
        std::string key = member.relative.generic_string();
        for (char& c : key)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        // A trailing "/" keeps a folder's key apart from a file key with the same name.
        if (member.isDirectory)
            key += '/';
        const auto [first, inserted] = firstNames.emplace(key, member.name);
        // Repeated folder entries pass. For a repeated file, the message also names the first
        // member unless the two stored names are identical.
        if (inserted || member.isDirectory)
            return;
        if (first->second == member.name)
            refuseMember(messages::kUpgradeMemberTwice, member.name);
        refuseMember(messages::kUpgradeMemberTwiceAs, member.name, {first->second});
    }

    // Order matters here. The type check runs before path cleaning, safeRelativePath sets
    // isDirectory, and only after that can a folder be held to size 0. A member without a name is
    // reported by its 1-based position.
    PlannedMember planMember(zip_t* archive, zip_uint64_t index) const {
        const char* rawName = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
        if (!rawName)
            refuse(messages::kUpgradePackageNamelessMember, {std::to_string(index + 1)});
        PlannedMember member;
        member.index = index;
        member.name = rawName;

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // When the attributes cannot be read or the member was not made on Unix, no type check
        // applies.
        if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            const std::uint32_t type = (attributes >> 16) & kUnixTypeMask;
            // Type 0, with no type bits stored, is accepted; any type other than a regular file or
            // a folder, such as a symbolic link, is refused.
            if (type != 0 && type != kUnixRegular && type != kUnixDirectory)
                refuseMember(messages::kUpgradeMemberSpecial, member.name);
        }

        member.relative = safeRelativePath(member.name, member.isDirectory);

        zip_stat_t stat;
        zip_stat_init(&stat);
        // A member whose size libzip cannot state is refused, since both size limits depend on it.
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            refuseMember(messages::kUpgradeMemberUnreadable, member.name);
        member.declaredSize = stat.size;
        if (member.isDirectory && stat.size != 0)
            refuseMember(messages::kUpgradeMemberFolderContent, member.name);
        return member;
    }

    // Archives made on Windows may separate folders with "\". A name is refused when any part
    // of it could climb out of the package folder or name a drive.
    fs::path safeRelativePath(const std::string& name, bool& isDirectory) const {
        // Trace: ".\a\b/" becomes "./a/b/" and is a folder by its trailing slash. It splits into
        // ".", "a", "b" and "", of which only "a" and "b" are kept, giving "a/b".
        std::string text = name;
        for (char& c : text)
            if (c == '\\')
                c = '/';
        if (text.empty())
            refuseMember(messages::kUpgradeMemberNameEmpty, name);
        if (text.front() == '/')
            refuseMember(messages::kUpgradeMemberAbsolute, name);
        // A ":" anywhere in the name is refused, which covers a drive such as "C:" in any part.
        if (text.find(':') != std::string::npos)
            refuseMember(messages::kUpgradeMemberDrive, name);
        isDirectory = text.back() == '/';
        fs::path relative;
        std::size_t start = 0;
        // The loop runs one step past the last slash so that the text after it is read as a part.
        // When no slash is found, std::min makes the part run to the end, and start then exceeds
        // the size and ends the loop.
        while (start <= text.size()) {
            const std::size_t slash = std::min(text.find('/', start), text.size());
            const std::string part = text.substr(start, slash - start);
            start = slash + 1;
            if (part.empty() || part == ".")
                continue;
            if (part == "..")
                refuseMember(messages::kUpgradeMemberOutside, name);
            relative /= part;
        }
        // A name made only of separators and "." parts, such as "./", has nothing to write.
        if (relative.empty())
            refuseMember(messages::kUpgradeMemberNoFile, name);
        return relative;
    }

    // Streams the member in 64 KiB chunks into a truncated file. A refusal part-way leaves a
    // partial file, which the caller deletes with the temporary folder.
    void extractFile(zip_t* archive, const PlannedMember& member, const fs::path& target) {
        Member file(zip_fopen_index(archive, member.index, 0));
        if (!file)
            refuseMember(messages::kUpgradeMemberReadFailed, member.name, {zip_strerror(archive)});
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out)
            refuseMember(messages::kUpgradeMemberNotWritten, member.name, {target.string()},
                         ErrorKind::Io);
        std::vector<char> buffer(64 * 1024);
        std::uint64_t written = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
            if (got < 0)
                refuseMember(messages::kUpgradeMemberDamaged, member.name,
                             {zip_file_strerror(file.get())});
            if (got == 0)
                break;
            // Both counters grow before the write, so no chunk that crosses either limit reaches
            // the disk. unpackedTotal_ spans all members written by this Unpacker.
            written += static_cast<std::uint64_t>(got);
            unpackedTotal_ += static_cast<std::uint64_t>(got);
            // The sizes in the directory were checked before; a member that inflates beyond its
            // own declared size lies about it and is stopped here.
            if (written > member.declaredSize || unpackedTotal_ > limits_.maxUnpackedBytes)
                refuseMember(messages::kUpgradeMemberOversized, member.name);
            out.write(buffer.data(), static_cast<std::streamsize>(got));
            if (!out)
                refuseMember(messages::kUpgradeMemberDiskFull, member.name, {target.string()},
                             ErrorKind::Io);
        }
    }

    std::string displayName_;
    PackageLimits limits_;
    // Bytes actually inflated across all files; starts at 0, and unpackArchive makes one Unpacker
    // per package.
    std::uint64_t unpackedTotal_ = 0;
};

// Moves a complete unpacked folder into place; the previous copy goes only after that worked.
void moveIntoPlace(const fs::path& unpacked, const fs::path& target) {
    // Uses symlink_status, not status, so a target that is a link, even a dangling one, is moved
    // aside rather than followed.
    std::error_code ec;
    fs::path previous;
    if (fs::exists(fs::symlink_status(target, ec))) {
        previous = app::siblingTempPath(target);
        fs::rename(target, previous, ec);
        if (ec)
            throw Refusal{keyedError(ErrorKind::Io, target.string(),
                                     messages::kUpgradeCopyNotReplaced,
                                     {target.string(), ec.message()})};
    }
    // If this rename fails, the earlier copy is moved back as far as possible, a failure of that
    // is ignored, and the refusal names the target.
    fs::rename(unpacked, target, ec);
    if (ec) {
        std::error_code ignored;
        if (!previous.empty())
            fs::rename(previous, target, ignored);
        throw Refusal{keyedError(ErrorKind::Io, target.string(), messages::kUpgradeFolderNotCreated,
                                 {target.string(), ec.message()})};
    }
    // The old copy is removed last and errors from that are ignored, because the new copy is
    // already in place.
    if (!previous.empty())
        fs::remove_all(previous, ec);
}

// Planning happens before any folder exists, so a package refused on its directory leaves the disk
// untouched.
Result<fs::path> unpackArchive(zip_t* archive, const std::string& displayName,
                               const fs::path& targetFolder, const PackageLimits& limits,
                               const PackageCheck& check = {}) {
    Unpacker unpacker(displayName, limits);
    std::vector<PlannedMember> members;
    try {
        members = unpacker.plan(archive);
    } catch (const Refusal& refusal) {
        return refusal.error;
    }

    std::error_code ec;
    fs::create_directories(targetFolder.parent_path(), ec);
    // The temporary folder comes from siblingTempPath of the target, so the final rename moves it
    // within the same parent folder.
    const fs::path temporary = app::siblingTempPath(targetFolder);
    fs::create_directory(temporary, ec);
    if (ec)
        return keyedError(ErrorKind::Io, temporary.string(), messages::kUpgradeFolderNotCreated,
                          {temporary.string(), ec.message()});
    try {
        unpacker.extract(archive, members, temporary);
        // An error from `check` is rethrown as a Refusal with the package name first, keeping its
        // kind and file, so the same cleanup below applies.
        if (check) {
            if (auto checked = check(temporary); !checked)
                unpacker.refuse(messages::kUpgradePackageRefused, {checked.error().message},
                                checked.error().kind, checked.error().file);
        }
        moveIntoPlace(temporary, targetFolder);
    } catch (const Refusal& refusal) {
        fs::remove_all(temporary, ec);
        return refusal.error;
    } catch (...) {
        fs::remove_all(temporary, ec);
        throw;
    }
    return targetFolder;
}

} // namespace

// Takes the stem of the file name, so "Spring.cross" gives "Spring"; a name that cannot be a
// folder is refused before the file is looked at.
Result<std::string> packageName(const fs::path& packageFile) {
    const std::string name = packageFile.filename().stem().string();
    if (name.empty() || name == "." || name == "..")
        return keyedError(ErrorKind::RefusedInput, packageFile.string(),
                          messages::kUpgradePackageNameUnusable, {packageFile.filename().string()});
    return name;
}

Result<fs::path> unpackUpgradePackage(const fs::path& packageFile, const fs::path& upgradeRoot,
                                      const PackageLimits& limits, const PackageCheck& check) {
    // The display name keeps the extension ("Spring.cross"), while the target folder uses the
    // stem.
    const std::string display = packageFile.filename().string();
    const auto name = packageName(packageFile);
    if (!name)
        return name.error();
    const fs::path target = upgradeRoot / *name;
    std::error_code ec;
    if (!fs::is_regular_file(packageFile, ec))
        return keyedError(ErrorKind::NotFound, packageFile.string(),
                          messages::kUpgradePackageMissing, {packageFile.string()});
    int code = 0;
    // The archive is opened read-only. The Archive owner discards it only after unpackArchive
    // returns, since unpacking reads the members from it.
    Archive archive(zip_open(packageFile.string().c_str(), ZIP_RDONLY, &code));
    if (!archive)
        return keyedError(ErrorKind::Damaged, packageFile.string(), messages::kUpgradePackageNotZip,
                          {display, libzipError(code)});
    return unpackArchive(archive.get(), display, target, limits, check);
}

Result<fs::path> unpackUpgradePackageBytes(const std::string& displayName,
                                           const std::string& archiveBytes,
                                           const fs::path& targetFolder,
                                           const PackageLimits& limits) {
    zip_error_t error;
    zip_error_init(&error);
    // The last argument 0 tells libzip not to free the bytes, so archiveBytes must stay alive
    // until the archive is discarded, which happens on return here.
    zip_source_t* source =
        zip_source_buffer_create(archiveBytes.data(), archiveBytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return keyedError(ErrorKind::Io, displayName, messages::kUpgradePackageNoMemory,
                          {displayName});
    }
    Archive archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        // After a failed open, no archive has taken over the source, so it is freed here; after a
        // successful open, the archive owns it.
        zip_source_free(source);
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        return keyedError(ErrorKind::Damaged, displayName, messages::kUpgradePackageNotZip,
                          {displayName, why});
    }
    zip_error_fini(&error);
    // No content check is given, so only the archive checks apply.
    return unpackArchive(archive.get(), displayName, targetFolder, limits);
}

} // namespace halvane::link::upgrade
