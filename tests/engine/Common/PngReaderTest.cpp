/*
 * Tests the PNG reader by encoding images in memory through the test helpers, loading them as
 * ImageType_Png textures and checking format, size, texel values and the error text of refused
 * files. Load turns a file into a MemoryTexture, while LoadFailure returns the error message,
 * empty on success. WithClaimedSize rewrites the header's width and height and recomputes the
 * header checksum, so that only the reader's size checks can refuse the file. Colour images load
 * as R8G8B8 or A8R8G8B8, and grey images are refused.
 */
#include "PngReader.h"

#include "TextureFiles.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>


using namespace Vell;
using TextureTest::Bytes;
using TextureTest::EncodePng;
using TextureTest::LoadFailure;
using TextureTest::PngImage;

namespace {

MemoryTexture Load(const Bytes& file)
{
    return TextureTest::LoadedImage(file, ImageType_Png);
}

} // namespace

TEST(PngReader, RgbaImageBecomesA8R8G8B8)
{
    PngImage picture;
    picture.width = 300;
    picture.height = 200;
    picture.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    picture.fillRow = [](png_bytep row, int y) {
        for (int x = 0; x < 300; ++x) {
            row[4 * x] = static_cast<png_byte>(x);
            row[4 * x + 1] = static_cast<png_byte>(y);
            row[4 * x + 2] = static_cast<png_byte>(x + y);
            row[4 * x + 3] = static_cast<png_byte>(255 - x);
        }
    };
    const MemoryTexture texture = Load(EncodePng(picture));
    EXPECT_EQ(texture.GetPixelFormat(), PixelFormat_A8R8G8B8);
    EXPECT_EQ(texture.GetImageWidth(), 300);
    EXPECT_EQ(texture.GetImageHeight(), 200);
    EXPECT_EQ(texture.GetTextureWidth(), 300);
    EXPECT_EQ(texture.GetMipCount(), 1);
    EXPECT_EQ(texture.GetScaleU(), 1.0f);
    // The row bytes wrap at 256: x = 299 is stored as 43, x + y = 498 as 242 and 255 - 299 as 212,
    // which is what the masks reproduce.
    EXPECT_EQ(texture.GetPixel(299, 199).Value, Color(299 & 255, 199, (299 + 199) & 255, (255 - 299) & 255).Value);
    EXPECT_EQ(texture.GetPixel(10, 20).Value, Color(10, 20, 30, 245).Value);
    // A coordinate past the right edge reads as 0.
    EXPECT_EQ(texture.GetPixel(300, 0).Value, 0u);
    // In memory: blue, green, red, alpha.
    const std::uint8_t* texel = texture.GetMipData(0) + 20 * texture.GetPitch() + 4 * 10;
    EXPECT_EQ(texel[0], 30);
    EXPECT_EQ(texel[1], 20);
    EXPECT_EQ(texel[2], 10);
    EXPECT_EQ(texel[3], 245);
}

TEST(PngReader, RgbImageBecomesR8G8B8BlueFirst)
{
    PngImage picture;
    picture.width = 3;
    picture.height = 2;
    picture.fillRow = [](png_bytep row, int y) {
        for (int x = 0; x < 3; ++x) {
            row[3 * x] = static_cast<png_byte>(0x10 * x + y);
            row[3 * x + 1] = 0x22;
            row[3 * x + 2] = 0x33;
        }
    };
    const MemoryTexture texture = Load(EncodePng(picture));
    EXPECT_EQ(texture.GetPixelFormat(), PixelFormat_R8G8B8);
    // Pixel (2, 1) has red 0x10 * 2 + 1 = 0x21; with no alpha channel, alpha reads as 0xFF.
    EXPECT_EQ(texture.GetPixel(2, 1).Value, 0xFF212233u);
    EXPECT_EQ(texture.GetPixel(0, 0).Value, 0xFF002233u);
    const std::uint8_t* texel = texture.GetMipData(0) + texture.GetPitch() + 3 * 2;
    // Texels are stored blue first, so the blue 0x33 comes before the red 0x21.
    EXPECT_EQ(texel[0], 0x33);
    EXPECT_EQ(texel[2], 0x21);
}

TEST(PngReader, PalettesAreExpanded)
{
    PngImage picture;
    picture.width = 4;
    picture.colorType = PNG_COLOR_TYPE_PALETTE;
    picture.bitDepth = 2; // packed: four texels per byte, leftmost in the high bits
    picture.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
    // The byte holds indices 0, 1, 2 and 3, one per texel.
    picture.fillRow = [](png_bytep row, int) { row[0] = 0 << 6 | 1 << 4 | 2 << 2 | 3; };
    const MemoryTexture opaque = Load(EncodePng(picture));
    EXPECT_EQ(opaque.GetPixelFormat(), PixelFormat_R8G8B8);
    EXPECT_EQ(opaque.GetPixel(0, 0).Value, 0xFFFF0000u);
    EXPECT_EQ(opaque.GetPixel(2, 0).Value, 0xFF0000FFu);
    EXPECT_EQ(opaque.GetPixel(3, 0).Value, 0xFF0A141Eu);

    // Alpha 0 for index 0 and 128 for index 1; later indices have no entry and stay opaque, as
    // index 3 shows.
    picture.transparency = {0, 128};
    const MemoryTexture transparent = Load(EncodePng(picture));
    EXPECT_EQ(transparent.GetPixelFormat(), PixelFormat_A8R8G8B8);
    EXPECT_EQ(transparent.GetPixel(0, 0).Value, 0x00FF0000u);
    EXPECT_EQ(transparent.GetPixel(1, 0).Value, 0x8000FF00u);
    EXPECT_EQ(transparent.GetPixel(3, 0).Value, 0xFF0A141Eu);
}

TEST(PngReader, SixteenBitChannelsAreStripped)
{
    PngImage picture;
    picture.bitDepth = 16;
    picture.fillRow = [](png_bytep row, int) {
        const png_byte bytes[6] = {0x12, 0xFF, 0x34, 0x00, 0x56, 0x80};
        std::copy(bytes, bytes + 6, row);
    };
    // Each channel keeps its high byte: 0x12FF, 0x3400 and 0x5680 become 0x12, 0x34 and 0x56.
    EXPECT_EQ(Load(EncodePng(picture)).GetPixel(0, 0).Value, 0xFF123456u);
}

TEST(PngReader, InterlacedImagesLoad)
{
    PngImage picture;
    picture.width = 9;
    picture.height = 9;
    picture.interlaced = true;
    picture.fillRow = [](png_bytep row, int y) {
        for (int x = 0; x < 9; ++x)
            row[3 * x] = static_cast<png_byte>(10 * y + x);
    };
    const MemoryTexture texture = Load(EncodePng(picture));
    // Red is 10 * y + x, so (8, 7) gives 78; a 9 x 9 image has texels in every interlace pass.
    EXPECT_EQ(texture.GetPixel(8, 7).GetRed(), 78);
    EXPECT_EQ(texture.GetPixel(3, 2).GetRed(), 23);
}

TEST(PngReader, GreyImagesAreNotSupported)
{
    for (int colorType : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA}) {
        PngImage picture;
        picture.colorType = colorType;
        // Grey with and without alpha both give the same message.
        EXPECT_EQ(LoadFailure(EncodePng(picture), ImageType_Png), "Unsupported PNG color type") << colorType;
    }
}

TEST(PngReader, DamagedFilesAreRefused)
{
    PngImage picture;
    picture.width = 16;
    picture.height = 16;
    const Bytes good = EncodePng(picture);
    // The untouched file must load, so each failure below comes from its single change.
    ASSERT_EQ(LoadFailure(good, ImageType_Png), "");

    Bytes signature = good;
    signature[1] = 'X';
    // A wrong signature byte and a file shorter than the 8 signature bytes give the same message.
    EXPECT_EQ(LoadFailure(signature, ImageType_Png), "Invalid PNG header");
    EXPECT_EQ(LoadFailure(Bytes(good.begin(), good.begin() + 7), ImageType_Png), "Invalid PNG header");

    const std::string prefix = "Vell::Detail::PngPostDecoder(): encountered libpng error: \"";
    // Cut inside the image data: libpng runs out of input.
    const std::string truncated = LoadFailure(Bytes(good.begin(), good.end() - 20), ImageType_Png);
    // Only the reader's prefix and closing quote are checked, not libpng's own wording.
    EXPECT_EQ(truncated.rfind(prefix, 0), 0u) << truncated;
    EXPECT_EQ(truncated.back(), '"');
    // A damaged header chunk fails its checksum.
    Bytes header = good;
    // Byte 19 is the low byte of the width: 8 signature bytes, 4 of length and 4 of chunk type
    // come before the width.
    header[16 + 3] ^= 0x01; // the width in IHDR
    const std::string crc = LoadFailure(header, ImageType_Png);
    EXPECT_EQ(crc.rfind(prefix, 0), 0u) << crc;
    EXPECT_NE(crc.find("CRC"), std::string::npos) << crc;
}

// The CRC-32 that PNG chunks carry (polynomial 0xEDB88320), bit by bit.
std::uint32_t ChunkCrc(const std::uint8_t* data, std::size_t size)
{
    // Starts from all ones and is inverted at the end; 0u - (crc & 1u) is an all-ones or zero
    // mask, so the polynomial is applied only when the bit shifted out was 1.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The file with its header claiming another size; the header's checksum follows.
Bytes WithClaimedSize(Bytes file, std::uint32_t width, std::uint32_t height)
{
    auto putBigEndian = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    // Width and height are the first eight data bytes of IHDR, big-endian, at offsets 16 and 20;
    // the chunk type starts at 12, and the CRC follows the 13 data bytes at offset 29.
    putBigEndian(16, width);
    putBigEndian(20, height);
    // The checksum covers the chunk's type and its 13 bytes of data.
    putBigEndian(29, ChunkCrc(file.data() + 12, 17));
    return file;
}

TEST(PngReader, HeadersClaimingMoreThanTheFileCanHoldAreRefusedBeforeDecoding)
{
    PngImage rgba;
    rgba.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    const Bytes small = EncodePng(rgba);
    // The small file must load first, so each refusal below comes only from the rewritten size.
    ASSERT_EQ(LoadFailure(small, ImageType_Png), "");
    // Sides above 16384 hit the limit, even 2^31, which is printed unsigned as 2147483648; sizes
    // within the limit are refused because a file of a few dozen bytes is too short for them.
    struct Case {
        std::uint32_t width, height;
        std::string message;
    } cases[] = {
        {65535, 65535, "PNG image of 65535 x 65535 is larger than the limit of 16384 x 16384"},
        {16385, 4, "PNG image of 16385 x 4 is larger than the limit of 16384 x 16384"},
        {4, 16385, "PNG image of 4 x 16385 is larger than the limit of 16384 x 16384"},
        {0x80000000u, 1, "PNG image of 2147483648 x 1 is larger than the limit of 16384 x 16384"},
        {4095, 4095, "PNG file is too short for its 4095 x 4095 image"},
        {16384, 16384, "PNG file is too short for its 16384 x 16384 image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Bytes file = WithClaimedSize(small, c.width, c.height);
        EXPECT_EQ(LoadFailure(file, ImageType_Png), c.message);
    }
    // Each of them is a file of a few dozen bytes.
    EXPECT_LT(small.size(), 80u);
}

TEST(PngReader, LargeImagesThatPackWellStillLoad)
{
    // One bit per pixel, all one colour: about as small as deflate makes data.
    PngImage picture;
    picture.width = 2048;
    picture.height = 2048;
    picture.colorType = PNG_COLOR_TYPE_PALETTE;
    picture.bitDepth = 1;
    picture.palette = {{10, 20, 30}, {0, 0, 0}};
    const Bytes file = EncodePng(picture);
    // 2048 * 2048 / 8 / 500 is 1048 bytes, so the 512 KiB of 1-bit data must pack more than 500 to
    // 1, and the size check must still accept it.
    EXPECT_LT(file.size(), 2048u * 2048u / 8u / 500u);
    const MemoryTexture texture = Load(file);
    EXPECT_EQ(texture.GetImageWidth(), 2048);
    // The expected colour is palette entry 0.
    EXPECT_EQ(texture.GetPixel(2047, 2047).Value, 0xFF0A141Eu);
}

TEST(PngReader, WarningsGoToTheLog)
{
    PngImage picture;
    // A gamma of 0 is out of range: libpng ignores the chunk with a warning.
    picture.extraChunks = [](png_structp png) {
        const png_byte zero[4] = {0, 0, 0, 0};
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("gAMA"), zero, 4);
    };
    const Bytes file = EncodePng(picture);
    // Stderr is captured only around the load, so the warning found comes from the reader.
    testing::internal::CaptureStderr();
    const MemoryTexture texture = Load(file);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Encountered libpng warning: \""), std::string::npos) << log;
    // The image still loads after the warning.
    EXPECT_EQ(texture.GetImageWidth(), 1);
}

TEST(PngReaderDeathTest, DamagedFileIsFatal)
{
    // Twenty zero bytes fail the signature check, and a failed Load ends the process with exit
    // code 1 and the header message.
    EXPECT_EXIT(Load(Bytes(20, 0)), testing::ExitedWithCode(1), "Invalid PNG header");
}
