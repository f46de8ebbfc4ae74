/*
 * Turns a list of equally sized bitmaps into a GIF through giflib, writing through a callback into
 * a std::ofstream. writeGif builds one global colour map with a spare transparent index and writes
 * the screen descriptor. When there is more than one frame it adds a looping application block,
 * and before each frame a graphics control block with the delay. Each frame then covers only the
 * rectangle that changedRect finds against the previous frame, with unchanged pixels set to the
 * transparent index. GifCloser and MapFree release giflib objects on early error returns; on
 * success the handle is released and closed by hand so that its error can be reported.
 */
#include "GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace halvane::tools {
namespace {

using render::Bitmap;
using render::Rgb;

struct GifCloser {
    // Used only on early returns, which already carry a message, so the close error is dropped.
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

std::string gifError(const std::filesystem::path& file, int code) {
    const char* text = GifErrorString(code);
    return "cannot write " + file.string() + ": " + (text != nullptr ? text : "GIF error");
}

// giflib writes through this function into the stream held as the file's user data, so the
// file is created with the usual permissions and no platform call is needed.
int writeToStream(GifFileType* gif, const GifByteType* bytes, int length) {
    // This is the stream that writeGif passes to EGifOpen, and it lives longer than the GIF
    // handle.
    auto* stream = static_cast<std::ofstream*>(gif->UserData);
    stream->write(reinterpret_cast<const char*>(bytes), length);
    // Returning fewer bytes than asked makes giflib report a write error, so a failed stream
    // surfaces as GIF_ERROR.
    return stream->good() ? length : 0;
}

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel that differs; the whole picture for the first.
Rect changedRect(const Bitmap* previous, const Bitmap& frame) {
    if (previous == nullptr)
        return {0, 0, frame.width(), frame.height()};
    // Starts as an empty box, with the minimums past the end and the maximums at -1, so the first
    // differing pixel sets all four bounds.
    int minX = frame.width(), minY = frame.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (previous->pixel(x, y) != frame.pixel(x, y)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) // nothing changed: one transparent pixel keeps the frame's delay
        return {0, 0, 1, 1};
    // Pixels that differ at (3,5) and (7,2) give minX 3, maxX 7, minY 2 and maxY 5, hence left 3,
    // top 2, width 5, height 4.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

} // namespace

std::optional<std::string> writeGif(const std::filesystem::path& file,
                                    const std::vector<Bitmap>& frames,
                                    const std::vector<Rgb>& palette, int delayCs) {
    if (frames.empty())
        return "cannot write " + file.string() + ": no frames";
    // One spare entry is the transparent colour of the later frames.
    int colours = 2;
    // The map size must be a power of two that holds the palette plus the transparent entry: 3
    // colours need 4 entries, 4 colours need 8.
    while (colours < static_cast<int>(palette.size()) + 1)
        colours *= 2;
    // A GIF colour map holds at most 256 entries, so at most 255 palette colours fit beside the
    // transparent one.
    if (colours > 256)
        return "cannot write " + file.string() + ": more than 255 colours";
    // The transparent index is the first entry past the palette, for example 3 for a three-colour
    // palette.
    const int transparent = static_cast<int>(palette.size());
    // Entries past the palette stay black.
    std::vector<GifColorType> entries(static_cast<std::size_t>(colours), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i)
        entries[i] = GifColorType{palette[i].r, palette[i].g, palette[i].b};
    std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(colours, entries.data()));
    if (!map)
        return "cannot write " + file.string() + ": out of memory";

    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    if (!stream)
        return "cannot write " + file.string() + ": the file cannot be created";
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&stream, writeToStream, &error));
    if (!gif)
        return gifError(file, error);
    // Asks for GIF89a, which the graphics control and application extensions written below
    // require.
    EGifSetGifVersion(gif.get(), true);
    const int width = frames.front().width();
    const int height = frames.front().height();
    if (EGifPutScreenDesc(gif.get(), width, height, map->BitsPerPixel, 0, map.get()) == GIF_ERROR)
        return gifError(file, gif->Error);

    const bool animated = frames.size() > 1;
    if (animated) {
        // NETSCAPE2.0 application block: loop for ever.
        const unsigned char loop[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0") == GIF_ERROR ||
            EGifPutExtensionBlock(gif.get(), 3, loop) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif.get()) == GIF_ERROR)
            return gifError(file, gif->Error);
    }

    // A linear search in which the first palette entry equal to the colour gives its index.
    const auto indexOf = [&](Rgb colour) -> std::optional<GifPixelType> {
        const auto it = std::find(palette.begin(), palette.end(), colour);
        if (it == palette.end())
            return std::nullopt;
        return static_cast<GifPixelType>(it - palette.begin());
    };

    std::vector<GifPixelType> line;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const Bitmap& frame = frames[f];
        if (frame.width() != width || frame.height() != height)
            return "cannot write " + file.string() + ": frames differ in size";
        const Bitmap* previous = f == 0 ? nullptr : &frames[f - 1];
        if (animated) {
            GraphicsControlBlock control{};
            // DISPOSE_DO_NOT leaves each frame on screen, so the transparent pixels of the next
            // frame show it through.
            control.DisposalMode = DISPOSE_DO_NOT;
            control.UserInputFlag = false;
            control.DelayTime = delayCs;
            // The first frame is drawn whole and opaque; each later frame marks its unchanged
            // pixels with the spare index.
            control.TransparentColor = previous != nullptr ? transparent : NO_TRANSPARENT_COLOR;
            GifByteType extension[4];
            const std::size_t length = EGifGCBToExtension(&control, extension);
            if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                                 extension) == GIF_ERROR)
                return gifError(file, gif->Error);
        }
        const Rect rect = changedRect(previous, frame);
        // The image is not interlaced and has no local colour map, so every frame uses the global
        // map.
        if (EGifPutImageDesc(gif.get(), rect.left, rect.top, rect.width, rect.height, false,
                             nullptr) == GIF_ERROR)
            return gifError(file, gif->Error);
        // One buffer sized to the rectangle's width is refilled for each of its rows.
        line.assign(static_cast<std::size_t>(rect.width), 0);
        for (int y = rect.top; y < rect.top + rect.height; ++y) {
            for (int x = rect.left; x < rect.left + rect.width; ++x) {
                const Rgb colour = frame.pixel(x, y);
                GifPixelType& out = line[static_cast<std::size_t>(x - rect.left)];
                // Unchanged pixels skip the palette lookup, so in later frames only the pixels
                // that changed are looked up.
                if (previous != nullptr && previous->pixel(x, y) == colour) {
                    out = static_cast<GifPixelType>(transparent);
                    continue;
                }
                const auto index = indexOf(colour);
                if (!index)
                    return "cannot write " + file.string() + ": a colour is not in the palette";
                out = *index;
            }
            if (EGifPutLine(gif.get(), line.data(), rect.width) == GIF_ERROR)
                return gifError(file, gif->Error);
        }
    }
    // Released first so that GifCloser does not close the handle a second time and the close error
    // can still be read.
    GifFileType* raw = gif.release();
    // Closing writes the GIF trailer through writeToStream.
    if (EGifCloseFile(raw, &error) == GIF_ERROR)
        return gifError(file, error);
    // Closing the stream flushes its buffer, so a write that fails only now is caught here.
    stream.close();
    if (!stream)
        return "cannot write " + file.string() + ": the disk may be full";
    return std::nullopt;
}

} // namespace halvane::tools
