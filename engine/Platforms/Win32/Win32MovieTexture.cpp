#include "Win32MovieTexture.h"

#include "BundleSystem.h"
#include "Diagnostics.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "MemoryTexture.h"
#include "PathUtils.h"
#include "PixelFormat.h"
#include "ReadGuard.h"
#include "TheoraReader.h"
#include "Win32MovieConversion.h"

#include <cstdint>
#include <limits>

namespace Vell::Win32 {

namespace {

constexpr const char* kSourceFile = "Platforms/Win32/Win32MovieTexture";
constexpr int kUnsupportedFormatLine = 58;
constexpr int kLockLine = 176;

constexpr const char* kUnsupportedFormatText = "Sorry, but your video card doesn't support required texture format";

// The bundle system's FileExists kind for files (not directories).
constexpr int kFileKind = 1;
constexpr int kReadMode = OpenMode::Read | OpenMode::ShareRead;

// A frame time in whole milliseconds, truncated. A header's frame rate (down to one frame in 2^32
// seconds) may put a frame beyond what they can count: it counts as the latest time, so the frame
// shown then stays, the next one never being due.
std::int64_t ToMilliseconds(double seconds)
{
    constexpr double kLatest = 9.0e18;
    const double milliseconds = seconds * 1000.0;
    return milliseconds < kLatest ? static_cast<std::int64_t>(milliseconds) : std::numeric_limits<std::int64_t>::max();
}

// Opens a read stream on the file; null when making it failed.
std::unique_ptr<FileStream> OpenStream(const std::string& path)
{
    try {
        return std::make_unique<FileStream>(path, kReadMode);
    } catch (const ReadError&) {
        return nullptr;
    }
}

} // namespace

MovieTexture::MovieTexture(const std::string& fileName, bool loop) : m_loop(loop), m_fileName(fileName)
{
    if (!IsTextureFormatSupported(PixelFormat_A8R8G8B8))
        Panic(kSourceFile, kUnsupportedFormatLine, kUnsupportedFormatText);
    m_pixelFormat = PixelFormat_A8R8G8B8;

    const std::string extension = GetFileExtension(fileName);
    if (extension != "ogv" || !BundleSystem::Instance()->FileExists(fileName, kFileKind))
        return;
    m_stream = OpenStream(fileName);
    if (!m_stream)
        return;
    const std::string alphaName = RemoveFileExtension(fileName) + "_alpha." + extension;
    if (BundleSystem::Instance()->FileExists(alphaName, kFileKind))
        m_alphaStream = OpenStream(alphaName);

    if (!OpenReaders())
        return;
    m_imageWidth = m_reader->GetFrameWidth();
    m_imageHeight = m_reader->GetFrameHeight();
    if (m_alphaReader && (m_alphaReader->GetFrameWidth() != m_imageWidth ||
                          m_alphaReader->GetFrameHeight() != m_imageHeight))
        return;

    // A file whose headers never complete has no frame size: it opens, but has nothing to show
    // and so no Direct3D texture.
    if (m_imageWidth > 0 && m_imageHeight > 0) {
        MemoryTexture blank(m_imageWidth, m_imageHeight, PixelFormat_A8R8G8B8, 1.0f, 1.0f, 1);
        m_texture.Upload(blank, 0);
        m_textureWidth = m_texture.GetTextureWidth();
        m_textureHeight = m_texture.GetTextureHeight();
    }
    m_open = true;
}

MovieTexture::~MovieTexture() = default;

void* MovieTexture::GetSystemHandle()
{
    return m_texture.GetSystemHandle();
}

bool MovieTexture::OpenReaders()
{
    // Movies open outside any read guard (from the timeline, and from the editor's property grid
    // through the natural size), where a header's fatal report would end the program.
    try {
        ReadGuard guard;
        Rewind();
        return true;
    } catch (const ReadError& error) {
        LogError("The movie \"" + m_fileName + "\" cannot be opened: " + error.what() + "\n");
        m_reader.reset();
        m_alphaReader.reset();
        return false;
    }
}

void MovieTexture::Rewind()
{
    // A reader refers to its stream: the old reader goes before the stream moves.
    m_reader.reset();
    m_stream->Seek(0, Stream::Begin);
    m_reader = std::make_unique<TheoraReader>(*m_stream);
    if (m_alphaStream) {
        m_alphaReader.reset();
        m_alphaStream->Seek(0, Stream::Begin);
        m_alphaReader = std::make_unique<TheoraReader>(*m_alphaStream);
    }
}

void MovieTexture::Update(int milliseconds)
{
    if (!m_open || m_paused || m_stopped)
        return;
    m_playTime += milliseconds;
    if (m_playTime < m_frameTime)
        return;
    // Movies play from the level view's timer and the game's frame, outside any read guard, where
    // a damaged frame's fatal report (or a damaged header met again at a loop's rewind) would end
    // the program with every open level: it stops this movie instead, on the frame it showed last.
    try {
        ReadGuard guard;
        DecodeDueFrame();
    } catch (const ReadError& error) {
        LogError("The movie \"" + m_fileName + "\" cannot be played: " + error.what() + "\n");
        m_stopped = true;
        return;
    }
    UploadFrame();
}

void MovieTexture::DecodeDueFrame()
{
    do {
        if (!m_reader->ReadNextFrame()) {
            if (!m_loop) {
                m_stopped = true;
                break;
            }
            Rewind();
            m_frameTime = 0;
            m_playTime = 0;
            // A movie without a single frame would otherwise rewind for ever.
            if (!m_reader->ReadNextFrame()) {
                m_stopped = true;
                break;
            }
        }
        if (m_alphaReader)
            m_alphaReader->ReadNextFrame();
        m_frameTime = ToMilliseconds(m_reader->GetFrameTime());
    } while (m_frameTime < m_playTime);
}

void MovieTexture::UploadFrame()
{
    auto* texture = static_cast<IDirect3DTexture8*>(m_texture.GetSystemHandle());
    if (!texture)
        return;
    // Only the frame's rectangle is written, so only it is locked: the texture's padding to a
    // power of two keeps its pixels and need not be handed to the device again.
    const RECT frameArea = {0, 0, m_imageWidth, m_imageHeight};
    D3DLOCKED_RECT locked = {};
    if (FAILED(texture->LockRect(0, &locked, &frameArea, D3DLOCK_DISCARD)))
        AssertFailed(kSourceFile, kLockLine, "Failed to lock D3D texture");

    const th_ycbcr_buffer& frame = m_reader->GetFrame();
    const th_img_plane* alpha = m_alphaReader ? &m_alphaReader->GetFrame()[0] : nullptr;
    // Before a first frame was decoded there is nothing to convert.
    const bool decoded = frame[0].data && (!alpha || alpha->data);
    const int width = decoded ? m_imageWidth & ~1 : 0;
    const int height = decoded ? m_imageHeight & ~1 : 0;
    auto* bits = static_cast<std::uint8_t*>(locked.pBits);

    for (int y = 0; y < height; y += 2) {
        MovieRowPair rows;
        rows.Out0 = reinterpret_cast<std::uint32_t*>(bits + static_cast<std::ptrdiff_t>(y) * locked.Pitch);
        rows.Out1 = reinterpret_cast<std::uint32_t*>(bits + static_cast<std::ptrdiff_t>(y + 1) * locked.Pitch);
        rows.Luma0 = frame[0].data + static_cast<std::ptrdiff_t>(y) * frame[0].stride;
        rows.Luma1 = rows.Luma0 + frame[0].stride;
        rows.Cb = frame[1].data + static_cast<std::ptrdiff_t>(y / 2) * frame[1].stride;
        rows.Cr = frame[2].data + static_cast<std::ptrdiff_t>(y / 2) * frame[2].stride;
        if (alpha) {
            rows.Alpha0 = alpha->data + static_cast<std::ptrdiff_t>(y) * alpha->stride;
            rows.Alpha1 = rows.Alpha0 + alpha->stride;
        }
        ConvertMovieRows(rows, width);
    }
    texture->UnlockRect(0);
}

} // namespace Vell::Win32
