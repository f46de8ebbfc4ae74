// Settings files, language files and device profiles all come from outside: whatever bytes
// they hold must parse without a crash, and writing a value back must keep the file readable.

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

    doc.setValue("system", "commport", "3");
    const halvane::app::IniDocument again = halvane::app::IniDocument::parse(doc.serialize());
    if (!doc.damaged() && again.value("system", "commport") != std::string("3"))
        __builtin_trap();
    return 0;
}
