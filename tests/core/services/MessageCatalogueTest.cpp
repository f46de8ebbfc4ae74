/*
 * Checks the core message catalogue against itself and the shipped language files: keys are
 * non-empty and unique ignoring case, each English sentence numbers its placeholders from %1
 * without gaps, every language gives each key a text under NewMessage with the same placeholder
 * set, and the English file repeats the program's sentences word for word.
 */
#include "core/services/MessageCatalogue.h"

#include "core/i18n/LanguageFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

namespace halvane::services {
namespace {

// Only one digit after '%' is read, so "%12" counts as %1; "ligne %1 : %2" gives {1, 2}, and a
// trailing '%' is never looked at.
std::set<int> placeholders(std::string_view text) {
    std::set<int> found;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9')
            found.insert(text[i + 1] - '0');
    return found;
}

std::string lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

TEST(MessageCatalogue, KeysAreUniqueAndPlaceholdersCountFromOne) {
    std::set<std::string> keys;
    for (const MessageTemplate& sentence : coreMessageTemplates()) {
        EXPECT_FALSE(sentence.key.empty()) << sentence.english;
        // Keys differing only in case count as the same key.
        EXPECT_TRUE(keys.insert(lower(sentence.key)).second) << "twice: " << sentence.key;
        const std::set<int> used = placeholders(sentence.english);
        // With {1, 3} the size is 2, so %2 is reported as skipped.
        for (int n = 1; n <= int(used.size()); ++n)
            EXPECT_TRUE(used.count(n)) << sentence.key << " skips %" << n;
    }
}

TEST(MessageCatalogue, EveryShippedLanguageTranslatesEverySentenceWithTheSamePlaceholders) {
    const auto folder = std::filesystem::path(HALVANE_SOURCE_DATA_DIR) / "language";
    for (const char* language : {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"}) {
        const i18n::LanguageFile file = i18n::LanguageFile::load(folder, language);
        ASSERT_FALSE(file.problem()) << language << ": " << file.problem()->message;
        for (const MessageTemplate& sentence : coreMessageTemplates()) {
            const auto text = file.document().value("NewMessage", sentence.key);
            // A missing or empty text fails and skips the placeholder check.
            if (!text || text->empty()) {
                ADD_FAILURE() << language << " has no text for " << sentence.key;
                continue;
            }
            // Sets are compared, so a translation may reorder or repeat placeholders.
            EXPECT_EQ(placeholders(*text), placeholders(sentence.english))
                << language << " " << sentence.key << ": " << *text;
        }
    }
}

TEST(MessageCatalogue, EnglishFileRepeatsTheSentencesOfTheProgram) {
    const auto folder = std::filesystem::path(HALVANE_SOURCE_DATA_DIR) / "language";
    const i18n::LanguageFile english = i18n::LanguageFile::load(folder, "ENGLISH");
    for (const MessageTemplate& sentence : coreMessageTemplates())
        EXPECT_EQ(english.document().value("NewMessage", sentence.key).value_or(""),
                  sentence.english)
            << sentence.key;
}

} // namespace
} // namespace halvane::services
