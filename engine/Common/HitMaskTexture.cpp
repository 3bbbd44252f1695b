#include "HitMaskTexture.h"

#include "Diagnostics.h"
#include "LittleEndian.h"
#include "MemoryUtils.h"
#include "TextureMemory.h"

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/Texture";
constexpr int kInvalidMaskLine = 402;
constexpr int kSystemHandleLine = 436;

// Every row's offset lies in the data and its runs cover the width before the data ends, so
// GetPixel never reads past the mask.
//
// Runs are never negative, so the runs from a position on cover the width before the data ends
// exactly when all bytes from there to the end add up to the width: one pass from the end finds
// the last such position, and each row is checked against it. Rows that share one long list of
// empty runs cost no more than any other row.
bool IsValidMask(const std::uint8_t* data, int size, int width, int height)
{
    if (size < 0 || width < 0 || height < 0 || static_cast<long long>(height) * 4 > size)
        return false;
    if (width == 0)
        return true;
    long long lastStart = -1;
    long long total = 0;
    for (long long position = size - 1; position >= 0; --position) {
        total += data[position];
        if (total >= width) {
            lastStart = position;
            break;
        }
    }
    for (int row = 0; row < height; ++row) {
        if (static_cast<long long>(ReadU32LE(data + 4 * row)) > lastStart)
            return false;
    }
    return true;
}

} // namespace

HitMaskTexture::HitMaskTexture(const std::uint8_t* data, int size, int width, int height)
{
    if (!IsValidMask(data, size, width, height))
        Panic(kSourceFile, kInvalidMaskLine, "Invalid hit mask");
    m_imageWidth = m_textureWidth = width;
    m_imageHeight = m_textureHeight = height;
    m_size = size;
    if (size > 0) {
        m_data = static_cast<std::uint8_t*>(Detail::AllocateTextureMemoryOrPanic(static_cast<std::size_t>(size)));
        MemCopy(m_data, data, static_cast<std::size_t>(size));
    }
}

HitMaskTexture::~HitMaskTexture()
{
    Detail::FreeTextureMemory(m_data);
}

int HitMaskTexture::GetMemorySize() const
{
    return m_size;
}

void* HitMaskTexture::GetSystemHandle()
{
    Panic(kSourceFile, kSystemHandleLine, "Hit Mask texture doesn't have a system handle");
}

Color HitMaskTexture::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_imageWidth || y >= m_imageHeight)
        return Color(0u);
    const std::uint8_t* run = m_data + ReadU32LE(m_data + 4 * y);
    bool inside = false;
    for (;;) {
        x -= *run++;
        if (x < 0)
            return Color(inside ? 0xFFFFFFFFu : 0u);
        inside = !inside;
    }
}

} // namespace Vell
