// Any bytes either decode into a texture within the size limits, whose PNG
// form decodes back to the same pixels, or are refused with ImageDecodeError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/image/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Texture2D texture;
  try {
    texture = engine::Texture2D::Decode(std::span<const std::uint8_t>(data, size));
  } catch (const engine::ImageDecodeError&) {
    return 0;
  }
  if (texture.width() <= 0 || texture.height() <= 0 || texture.width() > engine::Texture2D::kMaxSide ||
      texture.height() > engine::Texture2D::kMaxSide ||
      texture.pixels().size() != static_cast<std::size_t>(texture.width()) * texture.height() * 4)
    std::abort();
  if (engine::Texture2D::Decode(texture.EncodeToPNG()) != texture) std::abort();
  return 0;
}
