/*
 * Finds the font files for text rows. locateArialFaces prefers a single aa.ttf in the program
 * folder, looked up by exact name first and then in any case, and otherwise falls back to
 * locateLiberationSans. That function asks a private fontconfig configuration for each of the four
 * faces and accepts only an answer whose family, weight and slant agree. For any face still
 * missing, it probes a fixed list of install folders by the face's file name. Faces are indexed by
 * the FontFace value, so names(), found and ArialFaces::files must all follow the enum's order.
 */
#include "core/render/FontLocator.h"

#include "core/render/RenderMessages.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <system_error>

namespace halvane::render {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Compares after std::tolower byte by byte, so only ASCII letters fold; different lengths are
    // unequal at once.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& folder,
                                                      std::string_view name) {
    // Every filesystem call takes ec, so a missing or unreadable folder ends the search with
    // nothing instead of throwing.
    std::error_code ec;
    const auto exact = folder / std::string(name);
    if (std::filesystem::is_regular_file(exact, ec))
        return exact;
    // Stops at the first iteration error; the first matching regular file in directory order wins.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (equalsIgnoringCase(it->path().filename().string(), name) && it->is_regular_file(ec))
            return it->path();
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> fontconfigMatch(FcConfig* config, FontFace face) {
    if (!config)
        return std::nullopt;
    const bool bold = face == FontFace::Bold || face == FontFace::BoldItalic;
    const bool italic = face == FontFace::Italic || face == FontFace::BoldItalic;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Liberation Sans"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The configured and default substitutions are applied to the request before FcFontMatch, as
    // fontconfig's matching expects.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    // The request is freed once matched; the match itself lives until its strings have been read
    // below.
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;
    // Any weight at or above bold counts as bold and any slant other than roman as italic, so an
    // oblique face also passes for italic.
    std::optional<std::filesystem::path> found;
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    int weight = 0;
    int slant = 0;
    // fontconfig always answers with something; only a real Liberation Sans of the asked
    // style will do, anything else would change every text width.
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
        FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch &&
        equalsIgnoringCase(reinterpret_cast<const char*>(family), "Liberation Sans") &&
        (weight >= FC_WEIGHT_BOLD) == bold && (slant != FC_SLANT_ROMAN) == italic) {
        // The file name is copied into a path here because it points into match, which is
        // destroyed next.
        found = std::filesystem::path(reinterpret_cast<const char*>(file));
    }
    FcPatternDestroy(match);
    return found;
}

// The file names of the four Liberation Sans faces, by FontFace.
const std::array<const char*, 4>& names() {
    static const std::array<const char*, 4> files{
        "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
        "LiberationSans-BoldItalic.ttf"};
    return files;
}

std::optional<std::filesystem::path> knownPath(FontFace face) {
    // Tried in order; the first folder holding the face's file name wins.
    static const std::array<const char*, 5> folders{
        "/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation",
        "/usr/share/fonts/liberation-sans", "/usr/share/fonts/liberation",
        "/usr/local/share/fonts"};
    for (const char* folder : folders) {
        std::error_code ec;
        const std::filesystem::path candidate =
            std::filesystem::path(folder) / names()[static_cast<std::size_t>(face)];
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

} // namespace

Result<ArialFaces> locateLiberationSans() {
    ArialFaces faces;
    // A configuration of our own, released afterwards, rather than fontconfig's process-wide
    // one, which would stay allocated until exit.
    FcConfig* config = FcInitLoadConfigAndFonts();
    std::array<std::optional<std::filesystem::path>, 4> found;
    // All four faces are queried while the configuration is alive; a null configuration makes each
    // query return nothing, leaving the fixed folders.
    for (int i = 0; i < 4; ++i)
        found[static_cast<std::size_t>(i)] = fontconfigMatch(config, static_cast<FontFace>(i));
    if (config)
        FcConfigDestroy(config);
    for (int i = 0; i < 4; ++i) {
        const auto face = static_cast<FontFace>(i);
        auto path = found[static_cast<std::size_t>(i)];
        // Each face falls back on its own, so fontconfig and the fixed folders may supply
        // different faces.
        if (!path)
            path = knownPath(face);
        // The first face found nowhere fails the whole lookup, with that face's file name as the
        // key.
        if (!path)
            return keyedError(ErrorKind::NotFound, names()[static_cast<std::size_t>(i)],
                              messages::kFontNoArial);
        faces.files[static_cast<std::size_t>(i)] = *path;
    }
    return faces;
}

Result<ArialFaces> locateArialFaces(const std::filesystem::path& programFolder) {
    // When aa.ttf is present, no Liberation Sans lookup happens at all.
    if (const auto own = findIgnoringCase(programFolder, "aa.ttf")) {
        ArialFaces faces;
        faces.files.fill(*own);
        faces.synthesiseStyles = true;
        return faces;
    }
    return locateLiberationSans();
}

} // namespace halvane::render
