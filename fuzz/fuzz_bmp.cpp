// BMP files come from outside (program folder, project copies): any byte sequence must decode
// or raise BmpError, never crash. Decoded pictures are also packed, as the upload would.

#include "core/render/BitmapPacking.h"
#include "core/render/BmpCodec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    try {
        const halvane::render::Bitmap bitmap = halvane::render::decodeBmp(bytes, "fuzz.bmp");
        if (static_cast<long long>(bitmap.width()) * bitmap.height() <= 1 << 20)
            (void)halvane::render::packBitmap(bitmap);
    } catch (const halvane::render::BmpError &) {
    }
    return 0;
}
