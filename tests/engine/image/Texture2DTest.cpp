/*
 * Checks that textures survive PNG encoding, that JPEG data decodes, and that bad data or sizes
 * are refused. Helpers build the input in memory: a gradient texture, a flat JPEG made with
 * libjpeg, and a PNG with a forged size. Refusals come as exceptions for data and sizes, but as
 * process death for pixels out of bounds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <jpeglib.h>
#include <stdexcept>
#include <vector>
#include <zlib.h>

#include "engine/image/Texture2D.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each channel depends on the position, so swapped axes, swapped channels or lost alpha show up.
// Pixel (4, 0) is 4 * 40 = 160, 0, 4 and 255 - 4 = 251. Sides up to 7 keep x * 40 and y * 40
// within a byte.
Texture2D Gradient(int w, int h) {
  Texture2D t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.SetPixel(x, y, {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 40),
                        static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x)});
  return t;
}

// A flat-colour JPEG, so lossy coding keeps the colour within a few steps.
Bytes FlatJpeg(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  // The error manager must be in place before jpeg_create_compress, which may already report
  // errors through it.
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer the library allocates one itself and the caller must free it. The pointer
  // and size are final only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = w;
  info.image_height = h;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first, and the quality is
  // changed only afterwards.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
  for (int x = 0; x < w; ++x) row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
  while (info.next_scanline < info.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  Bytes bytes(out, out + size);
  jpeg_destroy_compress(&info);
  free(out);
  return bytes;
}

// Rewrites the PNG header's width and height and its checksum, so only the
// size is wrong.
Bytes WithPngSize(Bytes png, std::uint32_t w, std::uint32_t h) {
  auto put = [&](std::size_t at, std::uint32_t v) {
    // PNG numbers are big-endian: i = 0 writes the top byte with a shift of 24, i = 3 the lowest
    // with a shift of 0.
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  // The 8-byte signature, 4-byte chunk length and 4-byte "IHDR" put the width at 16 and the height
  // at 20. The checksum at 29 covers both, so it is computed last.
  put(16, w);
  put(20, h);
  put(29, static_cast<std::uint32_t>(crc32(0, &png[12], 17)));  // over "IHDR" and its 13 bytes
  return png;
}

TEST(Texture2DTest, PngRoundTripKeepsEveryPixelAndAlpha) {
  const Texture2D original = Gradient(5, 3);
  const Bytes png = original.EncodeToPNG();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  const Texture2D decoded = Texture2D::Decode(png);
  EXPECT_EQ(decoded.width(), 5);
  EXPECT_EQ(decoded.height(), 3);
  EXPECT_EQ(decoded, original);
  EXPECT_EQ(decoded.GetPixel(4, 0), (Texture2D::Color32{160, 0, 4, 251}));
}

TEST(Texture2DTest, JpegDecodesOpaqueWithItsColour) {
  const Texture2D t = Texture2D::Decode(FlatJpeg(16, 8, 200, 40, 90));
  EXPECT_EQ(t.width(), 16);
  EXPECT_EQ(t.height(), 8);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{15, 7}, std::pair{8, 3}}) {
    const auto c = t.GetPixel(x, y);
    EXPECT_NEAR(c.r, 200, 4);
    EXPECT_NEAR(c.g, 40, 4);
    EXPECT_NEAR(c.b, 90, 4);
    EXPECT_EQ(c.a, 255);
  }
}

TEST(Texture2DTest, RefusedDataThrowsAndLeavesTheTextureAsItWas) {
  const Bytes png = Gradient(4, 4).EncodeToPNG();
  const Bytes jpeg = FlatJpeg(8, 8, 1, 2, 3);
  // The cases fail at different stages: no known format, data cut short, one side over the limit,
  // and sides that are each allowed but give too many pixels together.
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"PNG signature only", Bytes(png.begin(), png.begin() + 8)},
      {"truncated PNG", Bytes(png.begin(), png.begin() + png.size() / 2)},
      {"PNG too wide", WithPngSize(png, Texture2D::kMaxSide + 1, 1)},
      {"PNG too many pixels", WithPngSize(png, Texture2D::kMaxSide, Texture2D::kMaxSide)},
      {"truncated JPEG", Bytes(jpeg.begin(), jpeg.begin() + 20)},
      {"JPEG marker only", {0xff, 0xd8, 0xff}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Texture2D t = Gradient(2, 2);
    const Texture2D before = t;
    EXPECT_THROW(t.LoadImage(c.data), ImageDecodeError);
    EXPECT_EQ(t, before);
  }
}

TEST(Texture2DTest, SizeAndPixelBoundsAreChecked) {
  EXPECT_THROW(Texture2D(-1, 4), std::invalid_argument);
  EXPECT_THROW(Texture2D(Texture2D::kMaxSide + 1, 1), std::invalid_argument);
  Texture2D t(2, 2);
  // The threadsafe style runs the death test in a freshly started process instead of continuing in
  // a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(t.GetPixel(2, 0), "pixel outside the texture");
  EXPECT_DEATH(t.SetPixel(0, -1, {}), "pixel outside the texture");
  EXPECT_THROW(Texture2D().EncodeToPNG(), std::logic_error);
}

}  // namespace
}  // namespace engine
