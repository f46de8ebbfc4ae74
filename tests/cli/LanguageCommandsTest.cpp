/*
 * Drives the CLI's languages and messages commands in a fresh home folder: the seeded language
 * names, one language's texts as key=value lines, and the notes on standard error when a language
 * file is missing, damaged or Windows-1252, all of which still exit 0. A name that reaches outside
 * the language folder is refused with exit code 2.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace halvane::test {
namespace {

TEST(CliLanguages, ListsTheSeededLanguagesAndPrintsMessages) {
    TempDir home;
    const CliResult list = runCli(home.path(), {"languages"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "ENGLISH\nFRANCAIS\nITALIANO\nNEDERLANDS\n");

    const CliResult messages = runCli(home.path(), {"messages", "--language", "ENGLISH"});
    EXPECT_EQ(messages.exitCode, 0) << messages.err;
    EXPECT_NE(messages.out.find("SendingOk=SENT SUCCESSFULLY!\n"), std::string::npos);
    EXPECT_NE(messages.out.find("YES_NO=YES/NO\n"), std::string::npos);
    EXPECT_TRUE(messages.err.empty());
}

TEST(CliLanguages, MissingOrDamagedFilesGiveEmptyTextsAndSayWhichFile) {
    TempDir home;
    home.write("language/BROKEN.ini", std::string("\xFF\xFE[\0M", 5));
    home.write("tiaoping.ini", "[system]\r\n");
    // The damaged BROKEN file and the absent Chinese file are handled alike: exit 0, Sending
    // printed with an empty value, and the language named on standard error.
    for (const char* name : {"BROKEN", "Chinese"}) {
        const CliResult r = runCli(home.path(), {"messages", "--language", name});
        EXPECT_EQ(r.exitCode, 0) << name;
        EXPECT_NE(r.out.find("Sending=\n"), std::string::npos) << name;
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
    }
    // Without --language the stored choice applies; a settings file without it means "Chinese".
    const CliResult stored = runCli(home.path(), {"messages"});
    EXPECT_NE(stored.err.find("Chinese.ini"), std::string::npos) << stored.err;
}

TEST(CliLanguages, SaysWhichFileWasReadAsWindows1252) {
    TempDir home;
    home.write("language/FRANCAIS.ini", "[Message]\r\nSending=Envoi en cours\xE9\r\n");
    const CliResult r = runCli(home.path(), {"messages", "--language", "FRANCAIS"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The lone byte 0xE9 is not valid UTF-8, so the file is read as Windows-1252 and that byte
    // comes out as the UTF-8 pair C3 A9.
    EXPECT_NE(r.out.find("Sending=Envoi en cours\xC3\xA9\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find((home / "language" / "FRANCAIS.ini").string()), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Windows-1252"), std::string::npos) << r.err;
    // A file that was decoded must not get the "stay empty" note.
    EXPECT_EQ(r.err.find("stay empty"), std::string::npos) << r.err;
}

TEST(CliLanguages, RefusesNamesOutsideTheLanguageFolder) {
    TempDir home;
    const CliResult r = runCli(home.path(), {"messages", "--language", "../tiaoping"});
    EXPECT_EQ(r.exitCode, 2);
    // Exactly one line of error text, and nothing on standard output.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_TRUE(r.out.empty());
}

} // namespace
} // namespace halvane::test
