// What a window can act on when a user file cannot be read or written: the kind of the Error
// and the file it names, for the settings writers and the atomic file writes below them.
#include "core/app/AtomicFile.h"
#include "core/app/IniFile.h"
#include "core/app/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace halvane::app {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Clears the write bit of owner, group and others alike, so the path is read-only for every
// permission class.
void removeWritePermission(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// The system may let this user write into a folder without write permission (root does).
bool systemRefusesWritingInto(const fs::path& folder) {
    // Opening the ofstream is enough to try creating the probe. The error_code overload keeps a
    // failed removal from throwing.
    const fs::path probe = folder / ".probe";
    const bool written = static_cast<bool>(std::ofstream(probe));
    std::error_code ignored;
    fs::remove(probe, ignored);
    return !written;
}

// Each case prepares a folder and runs one writer. It expects a failure of the listed kind whose
// file equals the prepared path and whose message contains it.
TEST(FileErrorKinds, SettingsWritesNameTheFileAndTheKindOfFailure) {
    struct Case {
        const char* name;
        // Prepares the folder; returns the settings file the write goes to. An empty path skips
        // the case (the system does not refuse what the case needs refused).
        std::function<fs::path(const TempDir&)> prepare;
        std::function<Result<void>(const fs::path&)> write;
        ErrorKind kind;
    };
    const auto set = [](const fs::path& file) {
        // Settings takes a folder, not a file. The cases name the file tiaoping.ini so that the
        // reported file matches the prepared path.
        return Settings(file.parent_path()).set("system", "commport", "5");
    };
    const auto setIfWritable = [](const fs::path& file) {
        return Settings(file.parent_path()).setIfWritable("system", "commport", "5");
    };
    const auto atomic = [](const fs::path& file) {
        return writeFileAtomically(file, "[system]\r\ncommport=5\r\n");
    };
    const Case cases[] = {
        {"missing folder", [](const TempDir& d) { return d / "gone" / "tiaoping.ini"; }, set,
         ErrorKind::NotFound},
        {"missing folder, atomic write", [](const TempDir& d) { return d / "gone" / "x.ini"; },
         atomic, ErrorKind::NotFound},
        {"damaged file",
         [](const TempDir& d) {
             // Bytes that do not decode as text must give Damaged, not a read-only or missing-file
             // kind.
             return d.write("tiaoping.ini", std::string("\x00\x01\x02\xFF\xFE\x00\x00", 7));
         },
         set, ErrorKind::Damaged},
        {"read-only file",
         [](const TempDir& d) {
             const fs::path file = d.write("tiaoping.ini", "[system]\r\ncommport=1\r\n");
             removeWritePermission(file);
             return file;
         },
         set, ErrorKind::ReadOnly},
        {"read-only folder, skipping writer",
         [](const TempDir& d) {
             fs::create_directories(d / "locked");
             // setIfWritable is expected to report ReadOnly here without any probe, unlike the
             // atomic write case below.
             removeWritePermission(d / "locked");
             return d / "locked" / "tiaoping.ini";
         },
         setIfWritable, ErrorKind::ReadOnly},
        {"read-only folder, atomic write",
         [](const TempDir& d) {
             fs::create_directories(d / "locked");
             removeWritePermission(d / "locked");
             // Only the atomic write needs the system itself to refuse, so only this case probes
             // the folder.
             return systemRefusesWritingInto(d / "locked") ? d / "locked" / "x.ini" : fs::path();
         },
         atomic, ErrorKind::ReadOnly},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path file = c.prepare(dir);
        if (file.empty())
            continue;
        const Result<void> written = c.write(file);
        ASSERT_FALSE(written) << c.name;
        EXPECT_EQ(written.error().kind, c.kind)
            << c.name << ": " << errorKindName(written.error().kind) << ", "
            << written.error().message;
        EXPECT_EQ(written.error().file, file.string()) << c.name;
        EXPECT_NE(written.error().message.find(file.string()), std::string::npos)
            << c.name << ": " << written.error().message;
    }
}

// readWholeFile and IniFile::readProblem both report a missing file as NotFound with its path,
// while undecodable bytes give Damaged. readProblem's message for a missing file is fixed text
// around the path.
TEST(FileErrorKinds, ReadsTellAMissingFileFromADamagedOne) {
    TempDir dir;
    const fs::path missing = dir / "missing.ini";
    const fs::path damaged = dir.write("damaged.ini", std::string("\x00\x01[a]\nb=\x00\xFF", 10));

    const auto read = readWholeFile(missing);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, ErrorKind::NotFound);
    EXPECT_EQ(read.error().file, missing.string());

    const auto missingProblem = IniFile(missing).readProblem();
    ASSERT_FALSE(missingProblem);
    EXPECT_EQ(missingProblem.error().kind, ErrorKind::NotFound);
    EXPECT_EQ(missingProblem.error().message,
              "cannot read " + missing.string() + ": the file does not exist");

    const auto damagedProblem = IniFile(damaged).readProblem();
    ASSERT_FALSE(damagedProblem);
    EXPECT_EQ(damagedProblem.error().kind, ErrorKind::Damaged);
    EXPECT_EQ(damagedProblem.error().file, damaged.string());
}

} // namespace
} // namespace halvane::app
