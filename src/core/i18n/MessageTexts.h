#pragma once
// The message texts of the current language: status texts of the progress window, titles and
// texts of question boxes, column headings. They exist only in the language files, start empty,
// and keep the text of the language applied before when a newer file lacks a key.

#include "core/Result.h"
#include "core/i18n/LanguageFiles.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halvane::i18n {

struct MessageKey {
    const char* section; // "Message" or "NewMessage"
    const char* key;
};

// The message keys the program uses, in reading order.
const std::vector<MessageKey>& knownMessageKeys();

// The ten keys the translation template writes into section "Message".
const std::vector<std::string>& templateMessageKeys();

// The "yes" and "no" captions packed in YES_NO: characters 1..3 are "yes", character 4 is a
// separator, characters 5.. are "no" (characters, not bytes: "Sì/No" has an accented "ì").
struct YesNoCaptions {
    std::string yes;
    std::string no;
};
YesNoCaptions parseYesNo(std::string_view text);

class MessageTexts {
  public:
    // Every known key, empty.
    MessageTexts();

    // Reads every key of sections "Message" and "NewMessage" (the known ones and any other the
    // file holds), each with the current text as default.
    void apply(const LanguageFile& file);
    void apply(const app::IniDocument& document);

    // The text of a key (compared without regard to case); empty when unknown.
    std::string text(std::string_view key) const;
    void setText(std::string_view key, std::string_view text);
    bool contains(std::string_view key) const;

    // The captions from YES_NO.
    YesNoCaptions yesNo() const { return parseYesNo(text("YES_NO")); }

    // Key and text in reading order (known keys first, then others as the files gave them).
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

  private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// The text of `key` in the current language filled with args, or `english` filled with args
// when the language has no text for the key or its text names a placeholder beyond args (a
// faulty language file must not show "%3" to the user).
std::string localizedText(const MessageTexts& texts, std::string_view key, std::string_view english,
                          const std::vector<std::string>& args = {});
std::string localizedText(const MessageTexts& texts, const MessageTemplate& sentence,
                          const std::vector<std::string>& args = {});

// The sentence of an error in the current language, a wrapped error's sentence in it too; its
// English message when it has no key.
std::string errorText(const MessageTexts& texts, const Error& error);

// Reads the message texts of a language of the program folder (language/<name>.ini) into
// texts. Fails with the file's LanguageFile::problem(), if it has one (the texts stay as they
// were when it could not be read), so the caller can tell the user.
Result<void> applyLanguageMessages(MessageTexts& texts, const std::filesystem::path& programFolder,
                                   std::string_view name);

} // namespace halvane::i18n