/*
 * Holds the message texts of the current language as key/text pairs, looked up without regard to
 * section or case, and fills sentences from them. MessageTexts starts with every key of
 * knownMessageKeys, each empty. apply copies in the values of sections Message and NewMessage,
 * updating keys it already holds and appending new ones. localizedText and errorText look keys up
 * there and fall back to the English sentence when the language gives no usable text.
 */
#include "core/i18n/MessageTexts.h"

namespace halvane::i18n {

const std::vector<MessageKey>& knownMessageKeys() {
    static const std::vector<MessageKey> keys = {
        {"Message", "nofile"},
        {"Message", "Sending"},
        {"Message", "NoAnswer"},
        {"Message", "AnswerError"},
        {"Message", "SetError"},
        {"Message", "SendingOk"},
        {"Message", "Inoperative"},
        {"Message", "portSetError"},
        {"Message", "portopenError"},
        {"Message", "strlenError"},
        {"Message", "settimeok"},
        {"Message", "ReadFAQ"},
        {"Message", "DeleteALL"},
        {"Message", "SystemMSG"},
        {"Message", "Typetext"},
        {"Message", "checkserial"},
        {"Message", "selectAfun"},
        {"Message", "Title_a"},
        {"Message", "Title_b"},
        {"Message", "Title_c"},
        {"Message", "Title_d"},
        {"Message", "Savehint"},
        {"Message", "Sendhint"},
        {"Message", "YES_NO"},
        {"Message", "StartPreview"},
        {"Message", "StopPreview"},
        // The random-play question of the send job and of the animation dialog.
        {"Message", "RandomEnable_Tip"},
        {"Message", "RandomEnable_C1"},
        {"Message", "RandomEnable_C2"},
        {"Message", "RandomEnable_C3"},
        {"Message", "RandomEnable_C4"},
        {"NewMessage", "ProgramName"},
        {"NewMessage", "ProgramCName"},
        {"NewMessage", "AskSavetext"},
        {"NewMessage", "HISTORYTIME"},
        {"NewMessage", "HISTORYNAME"},
        {"NewMessage", "AskTimeClose"},
    };
    return keys;
}

const std::vector<std::string>& templateMessageKeys() {
    // These are a subset of the Message keys above, in the order the template writes them.
    static const std::vector<std::string> keys = {
        "nofile",    "Sending",     "NoAnswer",     "AnswerError",   "SetError",
        "SendingOk", "Inoperative", "portSetError", "portopenError", "strlenError"};
    return keys;
}

namespace {

// Byte offsets where each UTF-8 character starts (continuation bytes 10xxxxxx are skipped).
std::vector<std::size_t> characterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    return starts;
}

} // namespace

YesNoCaptions parseYesNo(std::string_view text) {
    const std::vector<std::size_t> starts = characterStarts(text);
    YesNoCaptions captions;
    // Example: "Yes/No" has starts 0..5, so yes is bytes 0 to 2 ("Yes") and no starts at byte 4
    // ("No"). A two-byte letter such as "ì" counts as one character. With fewer than four
    // characters, yes is the whole text; with fewer than five, no stays empty.
    const std::size_t yesEnd = starts.size() > 3 ? starts[3] : text.size();
    captions.yes = std::string(text.substr(0, yesEnd));
    if (starts.size() > 4)
        captions.no = std::string(text.substr(starts[4]));
    return captions;
}

MessageTexts::MessageTexts() {
    // The section is dropped, so a key of NewMessage and a key of Message with the same name share
    // one entry.
    for (const MessageKey& k : knownMessageKeys())
        entries_.emplace_back(k.key, std::string());
}

void MessageTexts::apply(const LanguageFile& file) {
    apply(file.document());
}

void MessageTexts::apply(const app::IniDocument& document) {
    for (const char* section : {"Message", "NewMessage"})
        for (const auto& [key, value] : document.section(section))
            // The first occurrence of a key wins, as with the profile readers.
            if (document.value(section, key) == value)
                setText(key, value);
}

std::string MessageTexts::text(std::string_view key) const {
    // Linear search: the first entry whose key matches, ignoring case, wins.
    for (const auto& [k, v] : entries_)
        if (app::equalsIgnoreCase(k, key))
            return v;
    return {};
}

bool MessageTexts::contains(std::string_view key) const {
    for (const auto& entry : entries_)
        if (app::equalsIgnoreCase(entry.first, key))
            return true;
    return false;
}

void MessageTexts::setText(std::string_view key, std::string_view text) {
    for (auto& [k, v] : entries_) {
        if (app::equalsIgnoreCase(k, key)) {
            v = std::string(text);
            return;
        }
    }
    // A key not yet held is appended, keeping the spelling it was first given.
    entries_.emplace_back(std::string(key), std::string(text));
}

Result<void> applyLanguageMessages(MessageTexts& texts, const std::filesystem::path& programFolder,
                                   std::string_view name) {
    const LanguageFile file = LanguageFile::load(languageFolder(programFolder), name);
    // The texts are applied before the problem is checked: a file read in the Windows-1252
    // fallback still supplies its texts, while a missing or damaged file has an empty document and
    // changes nothing.
    texts.apply(file);
    if (file.problem())
        return *file.problem();
    return {};
}

namespace {

// The language's text of `key` filled with args; nothing when the language has no text for it or
// its text names a placeholder beyond args (a faulty file must not show "%3" to the user).
std::optional<std::string> translated(const MessageTexts& texts, std::string_view key,
                                      const std::vector<std::string>& args) {
    const std::string text = key.empty() ? std::string() : texts.text(key);
    // Example: "%1 of %3" with two args has a highest placeholder of 3, which is more than 2, so
    // nothing is returned and the caller falls back to English.
    if (text.empty() || highestPlaceholder(text) > int(args.size()))
        return std::nullopt;
    return fillPlaceholders(text, args);
}

} // namespace

std::string localizedText(const MessageTexts& texts, std::string_view key, std::string_view english,
                          const std::vector<std::string>& args) {
    // The English fallback is filled whether or not the translation is used, because value_or
    // takes its argument already evaluated.
    return translated(texts, key, args).value_or(fillPlaceholders(english, args));
}

std::string localizedText(const MessageTexts& texts, const MessageTemplate& sentence,
                          const std::vector<std::string>& args) {
    return localizedText(texts, sentence.key, sentence.english, args);
}

std::string errorText(const MessageTexts& texts, const Error& error) {
    // Without a cause, or with causeArg outside args, the args are used as given.
    if (!error.cause || error.causeArg >= error.args.size())
        return translated(texts, error.key, error.args).value_or(error.message);
    std::vector<std::string> args = error.args;
    // The cause's sentence is translated recursively and put into its placeholder slot before the
    // outer sentence is filled; the fallback error.message is used unchanged.
    args[error.causeArg] = errorText(texts, *error.cause);
    return translated(texts, error.key, args).value_or(error.message);
}

} // namespace halvane::i18n
