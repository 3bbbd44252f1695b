#include "PngReader.h"

#include "Diagnostics.h"
#include "MemoryTexture.h"
#include "MemoryUtils.h"
#include "Strings.h"
#include "TextureMemory.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/Texture";
constexpr int kHeaderLine = 712;
constexpr int kInitLine = 721;
constexpr int kLibraryErrorLine = 688;
constexpr int kColorTypeLine = 748;
constexpr int kDataLengthLine = 733;
constexpr int kImageSizeLine = 735;

constexpr int kSignatureSize = 8;

// Limits far above any real texture (the engine holds at most MemoryTexture::MaxSize), so that a
// damaged header cannot make libpng allocate for an image no file of its size could hold.
constexpr png_uint_32 kMaxPngSize = 16384;
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;
constexpr png_uint_32 kMaxAncillaryChunks = 1000;

// Deflate writes at least one byte for every 1032 bytes of data it packs: a file shorter than
// its image's data over 1032 cannot hold the image.
constexpr unsigned long long kMaxDeflateRatio = 1032;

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

// Reads the header and chunks up to the image data and sets the transforms: 16-bit channels
// stripped, small depths unpacked, palettes and transparency expanded, interlacing handled, red
// and blue swapped (the texture keeps blue, green, red (, alpha)). No object with a destructor
// may live in this frame: libpng's errors jump back into it. False when libpng reported an error.
// fileRowBytes: the bytes of a row as the file stores it, before the transforms.
bool ReadHeader(png_structp png, png_infop info, png_size_t& fileRowBytes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    fileRowBytes = png_get_rowbytes(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// Decodes the image into the rows and reads the chunks after it. The same rules as ReadHeader.
bool ReadRows(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

[[noreturn]] void PanicWithLibraryError(const PngErrorState& errorState)
{
    char message[512];
    FormatBuffer(sizeof message, message, "Vell::Detail::PngPostDecoder(): encountered libpng error: \"%s\"",
                 errorState.message);
    Panic(kSourceFile, kLibraryErrorLine, message);
}

} // namespace

void ReadPngImage(MemoryTexture& image, const std::uint8_t* data, int size)
{
    if (size < kSignatureSize || png_sig_cmp(data, 0, kSignatureSize) != 0)
        Panic(kSourceFile, kHeaderLine, "Invalid PNG header");

    // The header chunk comes first: a size beyond the limits gets a message of its own rather
    // than libpng's "Invalid IHDR data".
    if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        const png_uint_32 claimedWidth = png_get_uint_32(data + 16);
        const png_uint_32 claimedHeight = png_get_uint_32(data + 20);
        if (claimedWidth > kMaxPngSize || claimedHeight > kMaxPngSize) {
            char message[160];
            FormatBuffer(sizeof message, message, "PNG image of %u x %u is larger than the limit of %u x %u",
                         claimedWidth, claimedHeight, kMaxPngSize, kMaxPngSize);
            Panic(kSourceFile, kImageSizeLine, message);
        }
    }

    PngErrorState errorState = {};
    PngDecoder decoder;
    decoder.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &errorState, PngPostDecoder, LogPngWarning,
                                           nullptr, AllocateForPng, FreeForPng);
    if (decoder.png)
        decoder.info = png_create_info_struct(decoder.png);
    if (!decoder.png || !decoder.info)
        Panic(kSourceFile, kInitLine, "Failed to initialize PNG decoder");
    png_set_user_limits(decoder.png, kMaxPngSize, kMaxPngSize);
    png_set_chunk_malloc_max(decoder.png, kMaxChunkBytes);
    png_set_chunk_cache_max(decoder.png, kMaxAncillaryChunks);

    PngSource source = {data, static_cast<std::size_t>(size), 0};
    png_set_read_fn(decoder.png, &source, ReadFromSource);
    png_size_t fileRowBytes = 0;
    if (!ReadHeader(decoder.png, decoder.info, fileRowBytes))
        PanicWithLibraryError(errorState);

    // Everything is checked before any row is decoded: nothing is allocated for an image that
    // the engine cannot take or the file cannot hold.
    const png_uint_32 width = png_get_image_width(decoder.png, decoder.info);
    const png_uint_32 height = png_get_image_height(decoder.png, decoder.info);
    const int colorType = png_get_color_type(decoder.png, decoder.info);
    const int bitDepth = png_get_bit_depth(decoder.png, decoder.info);
    int format;
    if (colorType == PNG_COLOR_TYPE_RGB && bitDepth == 8)
        format = PixelFormat_R8G8B8;
    else if (colorType == PNG_COLOR_TYPE_RGB_ALPHA && bitDepth == 8)
        format = PixelFormat_A8R8G8B8;
    else
        Panic(kSourceFile, kColorTypeLine, "Unsupported PNG color type");

    // Each row of the image data is its filter byte and its bytes (interlaced images have more).
    const unsigned long long imageData = static_cast<unsigned long long>(height) * (fileRowBytes + 1);
    if (imageData / kMaxDeflateRatio > static_cast<unsigned long long>(size)) {
        char message[160];
        FormatBuffer(sizeof message, message, "PNG file is too short for its %u x %u image", width, height);
        Panic(kSourceFile, kDataLengthLine, message);
    }

    // libpng keeps sizes below its user limits; Create refuses what exceeds the engine's limit.
    image.Create(static_cast<int>(width), static_cast<int>(height), format, 1.0f, 1.0f, 1);
    if (!image.GetMipData(0))
        return;

    // libpng writes the rows straight into the level: the transformed rows are the texture's.
    std::vector<png_bytep> rows(height);
    const std::size_t pitch = static_cast<std::size_t>(image.GetPitch());
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = image.GetMipData(0) + pitch * y;
    if (!ReadRows(decoder.png, decoder.info, rows.data()))
        PanicWithLibraryError(errorState);
}

} // namespace Detail

} // namespace Vell
