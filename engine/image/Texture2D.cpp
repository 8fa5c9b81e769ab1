#include "engine/image/Texture2D.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <jpeglib.h>

#include "engine/core/Assert.h"

namespace engine {
namespace {

void CheckSize(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0 || width > Texture2D::kMaxSide || height > Texture2D::kMaxSide ||
      width * height > Texture2D::kMaxPixels)
    throw ImageDecodeError("image size " + std::to_string(width) + "x" + std::to_string(height) +
                           " is empty or too large");
}

bool IsPng(std::span<const std::uint8_t> data) {
  static constexpr std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return data.size() >= 8 && std::memcmp(data.data(), kSig, 8) == 0;
}

bool IsJpeg(std::span<const std::uint8_t> data) {
  return data.size() >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

Texture2D DecodePng(std::span<const std::uint8_t> data) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
    throw ImageDecodeError(std::string("PNG: ") + image.message);
  try {
    CheckSize(image.width, image.height);
  } catch (...) {
    png_image_free(&image);
    throw;
  }
  image.format = PNG_FORMAT_RGBA;
  Texture2D texture(static_cast<int>(image.width), static_cast<int>(image.height));
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    throw ImageDecodeError(std::string("PNG: ") + image.message);  // finish_read frees on failure
  for (int y = 0; y < texture.height(); ++y)
    for (int x = 0; x < texture.width(); ++x) {
      const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * texture.width() + x) * 4];
      texture.SetPixel(x, y, {p[0], p[1], p[2], p[3]});
    }
  return texture;
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  error->mgr.format_message(info, error->message);
  std::longjmp(error->jump, 1);
}

void JpegSilence(j_common_ptr, int) {}

// Sizes the pixel buffer outside the frame that holds the jump point.
[[gnu::noinline]] std::uint8_t* SizeBuffer(std::vector<std::uint8_t>& buffer, std::size_t size) {
  buffer.assign(size, 0);
  return buffer.data();
}

// Kept free of C++ objects between setjmp and longjmp: the message goes into
// a plain buffer and the pixel buffer is sized by a helper.
bool DecodeJpegRaw(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& rgb, int& width,
                   int& height, char (&message)[JMSG_LENGTH_MAX]) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = JpegErrorExit;
  error.mgr.emit_message = JpegSilence;
  error.message[0] = '\0';
  if (setjmp(error.jump)) {
    std::memcpy(message, error.message, sizeof message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > Texture2D::kMaxSide ||
      info.image_height > Texture2D::kMaxSide ||
      static_cast<std::uint64_t>(info.image_width) * info.image_height > Texture2D::kMaxPixels) {
    std::snprintf(message, sizeof message, "image size %ux%u is empty or too large", info.image_width,
                  info.image_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  std::uint8_t* pixels = SizeBuffer(rgb, static_cast<std::size_t>(width) * height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + static_cast<std::size_t>(info.output_scanline) * width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

Texture2D DecodeJpeg(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> rgb;
  int width = 0, height = 0;
  char message[JMSG_LENGTH_MAX] = {};
  if (!DecodeJpegRaw(data, rgb, width, height, message))
    throw ImageDecodeError(std::string("JPEG: ") + message);
  CheckSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  Texture2D texture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      texture.SetPixel(x, y, {p[0], p[1], p[2], 255});
    }
  return texture;
}

}  // namespace

Texture2D::Texture2D(int width, int height) {
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels)
    throw std::invalid_argument("texture size out of range");
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
}

Texture2D::Color32 Texture2D::GetPixel(int x, int y) const {
  ENGINE_ASSERT(x >= 0 && y >= 0 && x < width_ && y < height_, "pixel outside the texture");
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
  ENGINE_ASSERT(x >= 0 && y >= 0 && x < width_ && y < height_, "pixel outside the texture");
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  p[3] = color.a;
}

Texture2D Texture2D::Decode(std::span<const std::uint8_t> data) {
  if (IsPng(data)) return DecodePng(data);
  if (IsJpeg(data)) return DecodeJpeg(data);
  throw ImageDecodeError("data is neither PNG nor JPEG");
}

void Texture2D::LoadImage(std::span<const std::uint8_t> data) { *this = Decode(data); }

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  if (width_ == 0 || height_ == 0) throw std::logic_error("an empty texture has no PNG form");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels_.data(), 0, nullptr))
    throw std::runtime_error(std::string("PNG encoding: ") + image.message);
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels_.data(), 0, nullptr))
    throw std::runtime_error(std::string("PNG encoding: ") + image.message);
  out.resize(size);
  return out;
}

}  // namespace engine
