#pragma once
// An in-memory picture of 24-bit colours. Sign bitmaps, the five-by-seven grids and decoded
// BMP files all use it; "lit" follows the sign's rule of a red component of at least 160.

#include <cstdint>
#include <vector>

namespace halvane::render {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kPureRed{255, 0, 0};
inline constexpr std::uint8_t kLitRedThreshold = 160;

class Bitmap {
  public:
    Bitmap() = default;
    // Throws std::invalid_argument for a negative size.
    Bitmap(int width, int height, Rgb fill = kBlack);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Outside the picture pixel() reads black and setPixel() does nothing, so text placed
    // partly above the top edge (negative y) is simply clipped.
    Rgb pixel(int x, int y) const {
        return contains(x, y) ? pixels_[static_cast<std::size_t>(y) * width_ + x] : kBlack;
    }
    void setPixel(int x, int y, Rgb colour) {
        if (contains(x, y))
            pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
    }
    bool isLit(int x, int y) const { return pixel(x, y).r >= kLitRedThreshold; }
    void fill(Rgb colour);

    const std::vector<Rgb>& pixels() const { return pixels_; }
    friend bool operator==(const Bitmap&, const Bitmap&) = default;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

} // namespace halvane::render
