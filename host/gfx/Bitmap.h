#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::gfx {

// A picture in pixels, 8 bits a channel, not premultiplied.
struct Pixel {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  bool operator==(const Pixel&) const = default;
};

class Bitmap {
 public:
  Bitmap() = default;
  // Transparent.
  Bitmap(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Rows from the top.
  Pixel pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  void setPixel(int x, int y, Pixel pixel) { pixels_[static_cast<std::size_t>(y) * width_ + x] = pixel; }

  // False when the file cannot be written.
  bool writePNG(const std::string& path) const;
  // The picture as the bytes of a PNG file; none when it cannot be encoded.
  std::optional<std::string> pngData() const;
  // None when the file is missing or is not a PNG.
  static std::optional<Bitmap> readPNG(const std::string& path);
  // The picture of a PNG file's bytes; none when they are not a PNG or it is wider or higher than
  // kMaxDecodedSide pixels.
  static std::optional<Bitmap> fromPNGData(std::string_view bytes);
  static constexpr int kMaxDecodedSide = 4096;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel> pixels_;
};

}  // namespace host::gfx
