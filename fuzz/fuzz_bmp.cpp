// BMP files come from outside (program folder, project copies): any byte sequence must decode
// or fail as Damaged, never crash. Decoded pictures are also packed, as the upload would.

#include "core/render/BitmapPacking.h"
#include "core/render/BmpCodec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto bitmap = halvane::render::decodeBmp(bytes, "fuzz.bmp");
    if (!bitmap) {
        if (bitmap.error().kind != halvane::ErrorKind::Damaged)
            __builtin_trap(); // bytes in memory are either a picture or a damaged one
        return 0;
    }
    if (static_cast<long long>(bitmap->width()) * bitmap->height() <= 1 << 20)
        (void)halvane::render::packBitmap(*bitmap);
    return 0;
}
