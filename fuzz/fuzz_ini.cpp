// Settings files, language files and device profiles all come from outside: whatever bytes
// they hold must parse without a crash, their texts must fill any sentence, and writing a value
// back must keep the file readable.

#include "core/app/IniFile.h"
#include "core/i18n/MessageTexts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    halvane::app::IniDocument doc = halvane::app::IniDocument::parse(bytes);
    for (const std::string& section : doc.sectionNames())
        for (const auto& [key, value] : doc.section(section))
            (void)halvane::app::parseIniInteger(value);

    halvane::i18n::MessageTexts texts;
    texts.apply(doc);
    (void)texts.yesNo();
    (void)halvane::i18n::parseYesNo(bytes);
    // Every text of the file as the translation of a sentence with a wrapped error: whatever
    // placeholders a language file writes, the sentence is filled without a crash.
    const halvane::Error inner =
        halvane::keyedError(halvane::ErrorKind::Io, "", {"Sending", "inner %1"}, {"%2"});
    for (const auto& [key, text] : texts.entries()) {
        const halvane::MessageTemplate sentence{key, "%1 %2"};
        const halvane::Error outer =
            halvane::keyedError(halvane::ErrorKind::Io, "", sentence, {"a", inner.message})
                .because(1, inner);
        (void)halvane::i18n::errorText(texts, outer);
        (void)halvane::i18n::localizedText(texts, key, text, {"%1", "b"});
    }

    doc.setValue("system", "commport", "3");
    const halvane::app::IniDocument again = halvane::app::IniDocument::parse(doc.serialize());
    if (!doc.damaged() && again.value("system", "commport") != std::string("3"))
        __builtin_trap();
    return 0;
}
