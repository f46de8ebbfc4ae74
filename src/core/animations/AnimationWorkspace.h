#pragma once
// The program-wide records of the editing rules together with the animation catalogue: what
// the row factory, the program editor and the animation selection work on. AppContext
// (services) is one; tests may build one alone.

#include "core/animations/AnimationCatalogue.h"
#include "core/program/ProgramWorkspace.h"

namespace halvane::animations {

struct AnimationWorkspace : program::ProgramWorkspace {
    using ProgramWorkspace::ProgramWorkspace;

    // Animations offered for the signs in use.
    AnimationCatalogue animationCatalogue;
};

} // namespace halvane::animations