// Pixel tests of the graphic classes: the render layer on the Direct3D 8 stand-in (headless EGL)
// and a mounted directory of the suite's own holding "quad.png", 4 x 4 texels of two red columns
// and then two blue ones, so that placement, orientation and texture coordinates show in pixels.
#pragma once

#include "../ZoraSources/Platforms/Win32/DX8TestSupport.h"
#include "ImageTestSupport.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace ImageTest {

class QuadPixelsTest : public DX8Testing::DX8RendererTest {
protected:
    static constexpr std::uint32_t kRed = 0xFFFF0000u;
    static constexpr std::uint32_t kBlue = 0xFF0000FFu;
    static constexpr std::uint32_t kBlack = 0xFF000000u;

    // directory: the suite's own name below the mounted root.
    static void SetUpQuad(const std::string& directory)
    {
        s_root = TextureTest::MountTemporaryDirectory();
        s_directory = s_root + "/" + directory;
        std::filesystem::create_directories(s_directory);
        TextureTest::WriteFile(s_directory, "quad.png", MakePng(4, 4, [](int x, int) { return x < 2 ? kRed : kBlue; }));
    }
    static void TearDownTestSuite() { TextureTest::RemoveTemporaryDirectory(s_root); }

    static inline std::string s_root;
    // The suite's directory on disk, for files of its own.
    static inline std::string s_directory;
};

} // namespace ImageTest
