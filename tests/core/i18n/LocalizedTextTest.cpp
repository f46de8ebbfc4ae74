#include "core/i18n/MessageTexts.h"

#include <gtest/gtest.h>

namespace halvane::i18n {
namespace {

constexpr MessageTemplate kBusy{"TestPortBusy", "Device %1 is busy: close %2 and try again."};

TEST(FillPlaceholders, ReplacesEachNumberOnceAndKeepsTheRest) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
        const char* expected;
    };
    // A value is not read again; a number without a value stays as written.
    const Case cases[] = {
        {"%2 then %1", {"a", "b"}, "b then a"},
        {"value %1", {"%2"}, "value %2"},
        {"%1 and %3", {"x"}, "x and %3"},
        {"100% sure, %", {}, "100% sure, %"},
        {"%1%1", {"ab"}, "abab"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillPlaceholders(c.text, c.args), c.expected) << c.text;
    EXPECT_EQ(highestPlaceholder("%1 %3 %2"), 3);
    EXPECT_EQ(highestPlaceholder("50% of 100%"), 0);
}

TEST(KeyedError, CarriesKeyArgumentsAndTheEnglishSentence) {
    const Error error = keyedError(ErrorKind::Busy, "/dev/ttyS0", kBusy, {"/dev/ttyS0", "it"});
    EXPECT_EQ(error.message, "Device /dev/ttyS0 is busy: close it and try again.");
    EXPECT_EQ(error.key, "TestPortBusy");
    EXPECT_EQ(error.file, "/dev/ttyS0");
    EXPECT_EQ(error.kind, ErrorKind::Busy);
}

TEST(ErrorText, UsesTheLanguageOnlyWhenItsTextFitsTheValues) {
    const Error error = keyedError(ErrorKind::Busy, "", kBusy, {"COM1", "Minicom"});
    struct Case {
        const char* translation; // nullptr: the language has no text for the key
        const char* expected;
    };
    const Case cases[] = {
        {"Le port %1 est occupé : fermez %2.", "Le port COM1 est occupé : fermez Minicom."},
        {"%2 tient le port %1.", "Minicom tient le port COM1."},
        {"Port occupé.", "Port occupé."},
        {"Port %1 occupé par %3.", "Device COM1 is busy: close Minicom and try again."},
        {nullptr, "Device COM1 is busy: close Minicom and try again."},
    };
    for (const Case& c : cases) {
        MessageTexts texts;
        if (c.translation)
            texts.setText("TestPortBusy", c.translation);
        EXPECT_EQ(errorText(texts, error), c.expected) << (c.translation ? c.translation : "-");
        EXPECT_EQ(localizedText(texts, kBusy, {"COM1", "Minicom"}), c.expected);
    }
    // An error without a key is shown as it was made, whatever the language holds.
    MessageTexts texts;
    texts.setText("", "never");
    EXPECT_EQ(errorText(texts, Error{ErrorKind::Io, "", "disk full"}), "disk full");
}

// A sentence that wraps another error's sentence shows both in the language, however deep;
// where the inner one has no translation it stays as it was made.
TEST(ErrorText, TranslatesAWrappedSentenceToo) {
    constexpr MessageTemplate kFlush{"TestFlush", "cannot flush %1: %2"};
    constexpr MessageTemplate kSave{"TestSave", "%1 was saved but %2"};
    const Error disk{ErrorKind::Io, "", "disk full"};
    const Error flush =
        keyedError(ErrorKind::Io, "/d", kFlush, {"/d", disk.message}).because(1, disk);
    const Error save =
        keyedError(ErrorKind::Io, "/d/p.db", kSave, {"p.db", flush.message}).because(1, flush);
    EXPECT_EQ(save.message, "p.db was saved but cannot flush /d: disk full");
    MessageTexts texts;
    EXPECT_EQ(errorText(texts, save), save.message);
    texts.setText("TestSave", "%1 est enregistré mais %2");
    EXPECT_EQ(errorText(texts, save), "p.db est enregistré mais cannot flush /d: disk full");
    texts.setText("TestFlush", "impossible de vider %1 : %2");
    EXPECT_EQ(errorText(texts, save),
              "p.db est enregistré mais impossible de vider /d : disk full");
    // The wrapped error takes part in equality.
    EXPECT_NE(save, keyedError(ErrorKind::Io, "/d/p.db", kSave, {"p.db", flush.message}));
    EXPECT_EQ(
        save,
        keyedError(ErrorKind::Io, "/d/p.db", kSave, {"p.db", flush.message}).because(1, flush));
}

// An error thrown through code that cannot pass a Result on arrives whole: the sentence that
// reports it translates the carried error too; any other exception gives its English text.
TEST(ErrorText, AnErrorThrownOnTheWayIsTranslatedWhereItIsCaught) {
    constexpr MessageTemplate kNotSaved{"TestNotSaved", "the program was not saved: %1"};
    constexpr MessageTemplate kFull{"TestFull", "the disk of %1 is full"};
    MessageTexts texts;
    texts.setText("TestNotSaved", "le programme n'a pas été enregistré : %1");
    texts.setText("TestFull", "le disque de %1 est plein");
    const ErrorException carried(keyedError(ErrorKind::Io, "/p", kFull, {"/p"}));
    EXPECT_STREQ(carried.what(), "the disk of /p is full");
    const Error fromCarried = errorFromException(ErrorKind::Io, "", kNotSaved, carried);
    EXPECT_EQ(fromCarried.message, "the program was not saved: the disk of /p is full");
    EXPECT_EQ(errorText(texts, fromCarried),
              "le programme n'a pas été enregistré : le disque de /p est plein");
    const Error fromOther =
        errorFromException(ErrorKind::Io, "", kNotSaved, std::runtime_error("bad alloc"));
    EXPECT_EQ(errorText(texts, fromOther), "le programme n'a pas été enregistré : bad alloc");
}

} // namespace
} // namespace halvane::i18n
