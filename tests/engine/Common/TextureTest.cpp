/*
 * Tests the base Texture rules and the loading path of PlainTexture. SizedTexture sets the size
 * and format fields directly, so memory sizes and default answers can be checked without a device.
 * RecordingTexture keeps what its one Upload call received, which shows the decoded image and the
 * flags that Load and LoadFromFile pass on. OnePixelPvr builds the file bytes in memory. The
 * file-based suite writes files to a mounted temporary directory and loads their .attributes file,
 * so LoadFromFile can pick flags per file.
 */
#include "Texture.h"

#include "FileAttributes.h"
#include "TextureFiles.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Vell;
using TextureTest::Bytes;

namespace {

// Has no pixel data: only the base class's rules on size, format, pixels and scale are exercised.
class SizedTexture : public Texture {
public:
    SizedTexture(int width, int height, int format)
    {
        m_textureWidth = width;
        m_textureHeight = height;
        m_pixelFormat = format;
    }
    void* GetSystemHandle() override { return this; }
};

// A platform texture that remembers its last upload.
class RecordingTexture : public PlainTexture {
public:
    void* GetSystemHandle() override { return nullptr; }
    bool HasPixelAccess() const override { return false; }
    void Upload(const MemoryTexture& image, int loadFlags) override
    {
        ++uploads;
        flags = loadFlags;
        width = image.GetImageWidth();
        format = image.GetPixelFormat();
        // Copies the first texel while the image is still alive, since the image reference is not
        // kept after Upload returns.
        firstPixel = image.GetPixel(0, 0);
    }

    int uploads = 0;
    int flags = -1;
    int width = 0;
    int format = -1;
    Color firstPixel{0u};
};

// A 1 x 1 A8R8G8B8 PVR file holding the given pixel.
Bytes OnePixelPvr(std::uint32_t pixel)
{
    // A 52-byte header; the PutU32 at offset 52 grows the vector to 56 bytes to append the one
    // pixel.
    Bytes file(52, 0);
    TextureTest::PutU32(file, 0, 52);
    TextureTest::PutU32(file, 4, 1);
    TextureTest::PutU32(file, 8, 1);
    TextureTest::PutU32(file, 16, 18);
    TextureTest::PutText(file, 44, "PVR!");
    TextureTest::PutU32(file, 48, 1);
    TextureTest::PutU32(file, 52, pixel);
    return file;
}

} // namespace

TEST(Texture, BaseRules)
{
    SizedTexture texture(64, 32, PixelFormat_R8G8B8);
    // R8G8B8 counts 3 bytes a texel: 64 * 32 * 3 = 6144.
    EXPECT_EQ(texture.GetMemorySize(), 64 * 32 * 3);
    EXPECT_EQ(texture.GetPixel(0, 0).Value, 0xFFFFFFFFu);
    // Coordinates outside the texture get the same opaque white as inside ones.
    EXPECT_EQ(texture.GetPixel(-5, 1000).Value, 0xFFFFFFFFu);
    EXPECT_EQ(texture.GetScaleU(), 1.0f);
    EXPECT_EQ(texture.GetScaleV(), 1.0f);
    // 16 * 16 = 256 texels at 2 bits each give 64 bytes.
    EXPECT_EQ(SizedTexture(16, 16, PixelFormat_PVRTC2).GetMemorySize(), 64);
    // An unknown format number yields a size of 0.
    EXPECT_EQ(SizedTexture(16, 16, 42).GetMemorySize(), 0);
}

TEST(PlainTexture, LoadUploadsTheDecodedImageWithTheFlags)
{
    const Bytes file = OnePixelPvr(0x80112233);
    MemoryStream stream(file.data(), static_cast<int>(file.size()), 0);
    RecordingTexture texture;
    texture.Load(stream, ImageType_Pvr, PlainTexture::PixelAccess);
    EXPECT_EQ(texture.uploads, 1);
    EXPECT_EQ(texture.flags, PlainTexture::PixelAccess);
    EXPECT_EQ(texture.width, 1);
    EXPECT_EQ(texture.format, PixelFormat_A8R8G8B8);
    // The ARGB value passes through decoding unchanged, alpha 0x80 included.
    EXPECT_EQ(texture.firstPixel.Value, 0x80112233u);
}

class PlainTextureFiles : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root = TextureTest::MountTemporaryDirectory();
        const std::string directory = root + "/plain";
        std::filesystem::create_directories(directory);
        // Every file holds the same pixel, so only the attributes set the flags apart.
        for (const char* name : {"pix.pvr", "mip.pvr", "both.pvr", "plain.pvr", "yes.pvr"})
            TextureTest::WriteFile(directory, name, OnePixelPvr(0xFF000000));
        // Attribute names and the "true" value match regardless of case. The two lines for
        // both.pvr combine their flags, while "yes" leaves the flag unset.
        TextureTest::WriteFile(directory, ".attributes",
                               std::string("\"pix.pvr\" PixelAccess \"true\"\n"
                                           "\"mip.pvr\" MipMaps \"TRUE\"\n"
                                           "\"both.pvr\" pixelaccess \"True\"\n"
                                           "\"both.pvr\" MIPMAPS \"true\"\n"
                                           "\"yes.pvr\" PixelAccess \"yes\"\n"));
        // Only this directory's entries are added: a full rebuild lists every mounted bundle,
        // and the directories of suites that ran earlier are gone.
        FileAttributes::Instance()->LoadFile("plain/.attributes", "plain");
    }
    static void TearDownTestSuite() { TextureTest::RemoveTemporaryDirectory(root); }

    static inline std::string root;
};

TEST_F(PlainTextureFiles, LoadFromFileTakesTheFlagsFromTheFileAttributes)
{
    struct Case {
        const char* path;
        int flags;
    } cases[] = {
        {"plain/pix.pvr", PlainTexture::PixelAccess},
        {"plain/mip.pvr", PlainTexture::MipMaps},
        {"plain/both.pvr", PlainTexture::PixelAccess | PlainTexture::MipMaps},
        {"plain/plain.pvr", 0},
        {"plain/yes.pvr", 0},
    };
    for (const Case& c : cases) {
        // A fresh texture per case so the upload count starts at zero.
        RecordingTexture texture;
        texture.LoadFromFile(c.path);
        EXPECT_EQ(texture.uploads, 1) << c.path;
        EXPECT_EQ(texture.flags, c.flags) << c.path;
        EXPECT_EQ(texture.firstPixel.Value, 0xFF000000u) << c.path;
    }
}
