// samplegen paints the sample project's pictures and synthesises its sounds into a project
// directory; the build runs it (tools/samplegen/CMakeLists.txt). Its output depends on nothing
// but this program, so the same build always writes the same files.
//
//     samplegen --out <project directory>
#include "Pictures.h"
#include "Painter.h"
#include "Sounds.h"

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
        std::fprintf(stderr, "usage: samplegen --out <project directory>\n");
        return 2;
    }
    const std::filesystem::path out = argv[2];

    int pictures = 0;
    auto paintAll = [&](const std::vector<SampleGen::Picture>& list) {
        for (const SampleGen::Picture& picture : list) {
            SampleGen::Canvas canvas(picture.width, picture.height);
            picture.paint(*canvas, picture.width, picture.height);
            canvas.Save(out / picture.path);
            ++pictures;
        }
    };
    paintAll(SampleGen::CreaturePictures());
    paintAll(SampleGen::ItemPictures());
    paintAll(SampleGen::SceneryPictures());
    paintAll(SampleGen::TilePictures());
    const int sounds = SampleGen::WriteSounds(out);

    // Leaves nothing for a leak checker to report.
    cairo_debug_reset_static_data();
    std::printf("samplegen: %d pictures and %d sounds in %s\n", pictures, sounds, out.c_str());
    return 0;
}
