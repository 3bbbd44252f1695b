#include "PngReader.h"

#include "Diagnostics.h"
#include "MemoryTexture.h"
#include "MemoryUtils.h"
#include "Strings.h"
#include "TextureMemory.h"

#include <png.h>

#include <csetjmp>

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/Texture";
constexpr int kHeaderLine = 712;
constexpr int kInitLine = 721;
constexpr int kLibraryErrorLine = 688;
constexpr int kColorTypeLine = 748;

constexpr int kSignatureSize = 8;

// The file in memory, as libpng reads it.
struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

// What libpng reported before it gave up.
struct PngErrorState {
    char message[256];
};

void ReadFromSource(png_structp png, png_bytep out, std::size_t count)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->position)
        png_error(png, "Read Error");
    MemCopy(out, source->data + source->position, count);
    source->position += count;
}

png_voidp AllocateForPng(png_structp, png_alloc_size_t size)
{
    return Detail::AllocateTextureMemory(size);
}

void FreeForPng(png_structp, png_voidp block)
{
    Detail::FreeTextureMemory(block);
}

void LogPngWarning(png_structp, png_const_charp message)
{
    char text[512];
    FormatBuffer(sizeof text, text, "Encountered libpng warning: \"%s\"\n", message ? message : "");
    LogWarning(text);
}

// libpng's state, destroyed on every way out (a guarded panic throws past it).
struct PngDecoder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngDecoder() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

} // namespace

namespace Detail {

// libpng's error function. It must not return: it keeps the text and jumps back out of libpng,
// whose own frames cannot be unwound; the decoder then frees libpng's state and panics with the
// text.
void PngPostDecoder(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    FormatBuffer(sizeof state->message, state->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

namespace {

// Runs libpng's whole-image read. No object with a destructor may live in this frame: libpng's
// errors jump back into it. False when libpng reported an error.
bool ReadWholeImage(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_png(png, info, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_PACKING | PNG_TRANSFORM_EXPAND, nullptr);
    return true;
}

} // namespace

void ReadPngImage(MemoryTexture& image, const std::uint8_t* data, int size)
{
    if (size < kSignatureSize || png_sig_cmp(data, 0, kSignatureSize) != 0)
        Panic(kSourceFile, kHeaderLine, "Invalid PNG header");

    PngErrorState errorState = {};
    PngDecoder decoder;
    decoder.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &errorState, PngPostDecoder, LogPngWarning,
                                           nullptr, AllocateForPng, FreeForPng);
    if (decoder.png)
        decoder.info = png_create_info_struct(decoder.png);
    if (!decoder.png || !decoder.info)
        Panic(kSourceFile, kInitLine, "Failed to initialize PNG decoder");

    PngSource source = {data, static_cast<std::size_t>(size), 0};
    png_set_read_fn(decoder.png, &source, ReadFromSource);
    if (!ReadWholeImage(decoder.png, decoder.info)) {
        char message[512];
        FormatBuffer(sizeof message, message, "Vell::Detail::PngPostDecoder(): encountered libpng error: \"%s\"",
                     errorState.message);
        Panic(kSourceFile, kLibraryErrorLine, message);
    }

    const int colorType = png_get_color_type(decoder.png, decoder.info);
    const int bitDepth = png_get_bit_depth(decoder.png, decoder.info);
    int format;
    int bytesPerPixel;
    if (colorType == PNG_COLOR_TYPE_RGB && bitDepth == 8) {
        format = PixelFormat_R8G8B8;
        bytesPerPixel = 3;
    } else if (colorType == PNG_COLOR_TYPE_RGB_ALPHA && bitDepth == 8) {
        format = PixelFormat_A8R8G8B8;
        bytesPerPixel = 4;
    } else {
        Panic(kSourceFile, kColorTypeLine, "Unsupported PNG color type");
    }

    // libpng keeps sizes below 2^31; Create refuses what exceeds the engine's limit.
    const png_uint_32 width = png_get_image_width(decoder.png, decoder.info);
    const png_uint_32 height = png_get_image_height(decoder.png, decoder.info);
    image.Create(static_cast<int>(width), static_cast<int>(height), format, 1.0f, 1.0f, 1);
    if (!image.GetMipData(0))
        return;

    // Rows come as red, green, blue (, alpha); the texture keeps blue, green, red (, alpha).
    png_bytepp rows = png_get_rows(decoder.png, decoder.info);
    const std::size_t pitch = static_cast<std::size_t>(image.GetPitch());
    for (png_uint_32 y = 0; y < height; ++y) {
        const png_byte* in = rows[y];
        std::uint8_t* out = image.GetMipData(0) + pitch * y;
        for (png_uint_32 x = 0; x < width; ++x, in += bytesPerPixel, out += bytesPerPixel) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (bytesPerPixel == 4)
                out[3] = in[3];
        }
    }
}

} // namespace Detail

} // namespace Vell
