// Helpers of the texture tests: file bytes written by the tests themselves (little-endian fields,
// PNG files from libpng's writer), loading them through a memory stream or from a mounted
// directory, and catching the reports of damaged files.
#pragma once

#include "FileTestSupport.h"

#include "BundleSystem.h"
#include "MemoryStream.h"
#include "MemoryTexture.h"
#include "ReadGuard.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace TextureTest {

using Bytes = std::vector<std::uint8_t>;

inline void PutU16(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    if (bytes.size() < offset + 2)
        bytes.resize(offset + 2);
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    if (bytes.size() < offset + 4)
        bytes.resize(offset + 4);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void PutText(Bytes& bytes, std::size_t offset, const char* text)
{
    const std::size_t length = std::strlen(text);
    if (bytes.size() < offset + length)
        bytes.resize(offset + length);
    std::memcpy(bytes.data() + offset, text, length);
}

inline void Append(Bytes& bytes, const Bytes& tail)
{
    bytes.insert(bytes.end(), tail.begin(), tail.end());
}

// The file followed by dataSize bytes of fill.
inline Bytes WithData(Bytes file, std::size_t dataSize, std::uint8_t fill = 0)
{
    file.resize(file.size() + dataSize, fill);
    return file;
}

inline void LoadImage(Vell::MemoryTexture& texture, const Bytes& file, int imageType)
{
    Vell::MemoryStream stream(file.data(), static_cast<int>(file.size()), 0);
    texture.Load(stream, imageType);
}

inline Vell::MemoryTexture LoadedImage(const Bytes& file, int imageType)
{
    Vell::MemoryTexture texture;
    LoadImage(texture, file, imageType);
    return texture;
}

using FileTest::FailureOf;

// The bare message of the fatal report that loading the file raises ("<assertion>" for an
// assertion without message); empty when it loads.
inline std::string LoadFailure(const Bytes& file, int imageType)
{
    return FailureOf([&] {
        Vell::MemoryTexture texture;
        LoadImage(texture, file, imageType);
    });
}

struct PngImage {
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    Bytes transparency; // tRNS alphas of palette entries
    // Fills one row in the file's own layout.
    std::function<void(png_bytep row, int y)> fillRow = [](png_bytep, int) {};
    // Written between the header and the image data.
    std::function<void(png_structp)> extraChunks = [](png_structp) {};
};

namespace Detail {

inline void AppendToBytes(png_structp png, png_bytep data, std::size_t size)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

inline void NoFlush(png_structp) {}

// No object with a destructor may live in this frame: libpng's errors jump back into it.
inline bool EncodeInto(Bytes& out, const PngImage& picture, png_structp png, png_infop info, std::vector<png_byte>& row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, AppendToBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 picture.bitDepth, picture.colorType, picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
    if (!picture.transparency.empty())
        png_set_tRNS(png, info, picture.transparency.data(), static_cast<int>(picture.transparency.size()), nullptr);
    png_write_info(png, info);
    picture.extraChunks(png);
    const int passes = picture.interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < picture.height; ++y) {
            std::fill(row.begin(), row.end(), 0);
            picture.fillRow(row.data(), y);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace Detail

// A PNG file written by libpng's own writer.
inline Bytes EncodePng(const PngImage& picture)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * 8 + 8);
    const bool written = Detail::EncodeInto(out, picture, png, info, row);
    png_destroy_write_struct(&png, &info);
    EXPECT_TRUE(written);
    return out;
}

// An RGBA picture of the size whose every byte is value.
inline Bytes UniformRgbaPng(int width, int height, png_byte value)
{
    PngImage png;
    png.width = width;
    png.height = height;
    png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    png.fillRow = [width, value](png_bytep row, int) { std::fill(row, row + width * 4, value); };
    return EncodePng(png);
}

// A fresh directory under the system's temporary directory, mounted as the newest bundle. Bundles
// cannot be unmounted: names in it should not be used by other tests of the binary.
inline std::string MountTemporaryDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vell-textures-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    Vell::BundleSystem::Instance()->Mount(pattern);
    return pattern;
}

// Removes what MountTemporaryDirectory made (the bundle stays mounted, finding nothing).
inline void RemoveTemporaryDirectory(const std::string& directory)
{
    std::error_code error;
    std::filesystem::remove_all(directory, error);
}

inline void WriteFile(const std::string& directory, const std::string& name, const Bytes& bytes)
{
    std::ofstream out(directory + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << name;
}

inline void WriteFile(const std::string& directory, const std::string& name, const std::string& text)
{
    WriteFile(directory, name, Bytes(text.begin(), text.end()));
}

} // namespace TextureTest
