#pragma once
// The sentences about fonts and pictures that a user may read, each with the key under which the
// language files translate it (section "NewMessage"). Errors are made from them with
// keyedError(); the language files are checked to hold every key with the same placeholders.

#include "core/Result.h"

#include <vector>

namespace halvane::render::messages {

// Fonts.
inline constexpr MessageTemplate kFontNoArial{
    "FontNoArial", "no Arial-compatible font found: install the package fonts-liberation2 "
                   "(Liberation Sans) or put an aa.ttf font file into the program folder"};
inline constexpr MessageTemplate kFontLibraryFailed{"FontLibraryFailed",
                                                    "the FreeType library could not be started"};
inline constexpr MessageTemplate kFontNotTrueType{"FontNotTrueType",
                                                  "%1: not a usable TrueType font file"};
inline constexpr MessageTemplate kFontNotScalable{"FontNotScalable", "%1: not a scalable font"};

// BMP pictures; %1 names the picture.
inline constexpr MessageTemplate kBmpCannotOpen{"BmpCannotOpen",
                                                "%1: cannot be opened (missing or not readable)"};
inline constexpr MessageTemplate kBmpHeaderTruncated{"BmpHeaderTruncated",
                                                     "%1: file is truncated (header ends early)"};
inline constexpr MessageTemplate kBmpNotBmp{"BmpNotBmp",
                                            "%1: not a BMP file (it does not start with \"BM\")"};
inline constexpr MessageTemplate kBmpHeaderSize{"BmpHeaderSize", "%1: unknown header size %2"};
inline constexpr MessageTemplate kBmpPictureSize{"BmpPictureSize",
                                                 "%1: invalid picture size %2 x %3"};
inline constexpr MessageTemplate kBmpTooLarge{"BmpTooLarge", "%1: picture too large (%2 x %3)"};
inline constexpr MessageTemplate kBmpColourDepth{"BmpColourDepth",
                                                 "%1: unsupported colour depth of %2 bits"};
inline constexpr MessageTemplate kBmpRunLength{
    "BmpRunLength", "%1: run-length compressed bitmaps are not supported; save it uncompressed"};
inline constexpr MessageTemplate kBmpCompression{"BmpCompression",
                                                 "%1: unsupported compression %2"};
inline constexpr MessageTemplate kBmpMasks{
    "BmpMasks", "%1: colour masks are only valid with 16 or 32 bits per pixel"};
inline constexpr MessageTemplate kBmpPixelOffset{"BmpPixelOffset",
                                                 "%1: pixel data offset %2 lies outside the file"};
inline constexpr MessageTemplate kBmpPixelsTruncated{
    "BmpPixelsTruncated", "%1: pixel data is truncated (needs %2 bytes, file has %3)"};

// Every sentence above, in the order of this file.
inline const std::vector<MessageTemplate>& all() {
    static const std::vector<MessageTemplate> sentences{
        kFontNoArial,    kFontLibraryFailed,  kFontNotTrueType, kFontNotScalable,
        kBmpCannotOpen,  kBmpHeaderTruncated, kBmpNotBmp,       kBmpHeaderSize,
        kBmpPictureSize, kBmpTooLarge,        kBmpColourDepth,  kBmpRunLength,
        kBmpCompression, kBmpMasks,           kBmpPixelOffset,  kBmpPixelsTruncated};
    return sentences;
}

} // namespace halvane::render::messages
