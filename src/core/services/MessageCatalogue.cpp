/*
 * Joins the user-readable sentence templates of every subsystem into one list, which is built on
 * the first call and kept for the rest of the run.
 */
#include "core/services/MessageCatalogue.h"

#include "core/animations/AnimationMessages.h"
#include "core/app/AppMessages.h"
#include "core/i18n/I18nMessages.h"
#include "core/link/LinkMessages.h"
#include "core/link/upgrade/UpgradeMessages.h"
#include "core/platform/PlatformMessages.h"
#include "core/program/ProgramMessages.h"
#include "core/render/RenderMessages.h"
#include "core/schedule/ScheduleMessages.h"
#include "core/services/ServiceMessages.h"

namespace halvane::services {

const std::vector<MessageTemplate>& coreMessageTemplates() {
    // A function-local static with a lambda initialiser is built exactly once, even with
    // concurrent first calls, so every caller gets a reference to the same vector.
    static const std::vector<MessageTemplate> sentences = [] {
        std::vector<MessageTemplate> list;
        // The order of this list is the order of the result: platform first, this layer's own
        // sentences last; duplicates are kept.
        for (const auto* part :
             {&platform::messages::all(), &app::messages::all(), &render::messages::all(),
              &i18n::messages::all(), &program::messages::all(), &link::messages::all(),
              &link::upgrade::messages::all(), &schedule::messages::all(),
              &animations::messages::all(), &messages::all()})
            list.insert(list.end(), part->begin(), part->end());
        return list;
    }();
    return sentences;
}

} // namespace halvane::services
