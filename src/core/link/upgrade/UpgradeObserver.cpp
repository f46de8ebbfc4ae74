/*
 * Turns an upgrade message into display text, putting the translated reason into the sentence's
 * last argument when there is one.
 */
#include "core/link/upgrade/UpgradeObserver.h"

namespace halvane::link::upgrade {

std::string upgradeMessageText(const i18n::MessageTexts& texts, const UpgradeMessage& message) {
    if (!message.reason || message.sentence.args.empty())
        return i18n::errorText(texts, message.sentence);
    // Works on a copy, so the caller's message keeps its untranslated reason.
    Error sentence = message.sentence;
    sentence.args.back() = i18n::errorText(texts, *message.reason);
    return i18n::errorText(texts, sentence);
}

} // namespace halvane::link::upgrade
