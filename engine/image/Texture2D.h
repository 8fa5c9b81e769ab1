#pragma once
// A texture as plain data: 8-bit RGBA pixels, rows from the top.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// Decoding refused the data (not PNG or JPEG, damaged, or too large).
class ImageDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Texture2D {
 public:
  // Pictures larger than this on a side are refused before any pixel memory
  // is taken, so a small hostile header cannot ask for gigabytes.
  static constexpr int kMaxSide = 8192;
  static constexpr std::uint64_t kMaxPixels = 16ull * 1024 * 1024;

  Texture2D() = default;
  // A cleared (transparent black) texture; throws std::invalid_argument
  // outside 0..kMaxSide or above kMaxPixels.
  Texture2D(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // width * height * 4 bytes, RGBA.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
  };
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 color);

  // Replaces size and pixels with the decoded PNG or JPEG data. Throws
  // ImageDecodeError and leaves the texture as it was when the data does
  // not decode.
  void LoadImage(std::span<const std::uint8_t> data);
  // A new texture from PNG or JPEG data; throws ImageDecodeError.
  static Texture2D Decode(std::span<const std::uint8_t> data);

  // The PNG file of the pixels (RGBA, 8 bits per channel).
  std::vector<std::uint8_t> EncodeToPNG() const;

  bool operator==(const Texture2D&) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
