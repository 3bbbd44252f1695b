// Decoding through libsndfile's virtual I/O over the program's file hooks, or over the C
// library when the program set none.
#include "FModState.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>

namespace FModImpl {

namespace {

// The stand-in's own file access when the program set no hooks: the name is a path.
FMOD_RESULT OpenByPath(const char* name, unsigned int* fileSize, void** handle)
{
    // Binary mode keeps the bytes unchanged. A path that cannot be opened becomes FILE_NOTFOUND.
    std::FILE* file = std::fopen(name, "rb");
    if (!file)
        return FMOD_ERR_FILE_NOTFOUND;
    // The size comes from seeking to the end and reading the offset. A failing ftell gives -1,
    // which the next line turns into 0. The file is then rewound, so the first read starts at byte
    // 0.
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    *fileSize = size > 0 ? static_cast<unsigned int>(size) : 0u;
    *handle = file;
    return FMOD_OK;
}

FMOD_RESULT CloseByPath(void* handle)
{
    std::fclose(static_cast<std::FILE*>(handle));
    return FMOD_OK;
}

FMOD_RESULT ReadByPath(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead)
{
    *bytesRead = static_cast<unsigned int>(std::fread(buffer, 1, size, static_cast<std::FILE*>(handle)));
    // A short read still sets the partial count but returns FILE_EOF. VirtualRead accepts that
    // code as data.
    return *bytesRead == size ? FMOD_OK : FMOD_ERR_FILE_EOF;
}

FMOD_RESULT SeekByPath(void* handle, unsigned int position)
{
    return std::fseek(static_cast<std::FILE*>(handle), static_cast<long>(position), SEEK_SET) == 0
               ? FMOD_OK
               : FMOD_ERR_FILE_COULDNOTSEEK;
}

sf_count_t VirtualLength(void* user)
{
    return static_cast<Decoder*>(user)->size;
}

sf_count_t VirtualSeek(sf_count_t offset, int whence, void* user)
{
    auto* decoder = static_cast<Decoder*>(user);
    // whence picks the base. SEEK_SET takes offset as is. At position 100, SEEK_CUR with -40 gives
    // 60. With size 1000, SEEK_END with -10 gives 990.
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target = decoder->position + offset;
    else if (whence == SEEK_END)
        target = decoder->size + offset;
    // A target before 0, past the size, or beyond the hooks' 32-bit position fails with -1 and
    // leaves position unchanged.
    if (target < 0 || target > decoder->size || target > 0xFFFFFFFFll)
        return -1;
    if (decoder->hooks.seek(decoder->handle, static_cast<unsigned int>(target)) != FMOD_OK)
        return -1;
    // position moves only after the hook accepted the seek, so VirtualTell stays in step with the
    // real handle.
    decoder->position = target;
    return target;
}

sf_count_t VirtualRead(void* buffer, sf_count_t count, void* user)
{
    auto* decoder = static_cast<Decoder*>(user);
    if (count <= 0)
        return 0;
    // One request is capped at 2^30 bytes so it fits the hooks' unsigned size. libsndfile sees a
    // short count and asks again for the rest.
    const unsigned int size = static_cast<unsigned int>(std::min<sf_count_t>(count, 0x40000000));
    unsigned int bytesRead = 0;
    const FMOD_RESULT result = decoder->hooks.read(decoder->handle, buffer, size, &bytesRead);
    if (result != FMOD_OK && result != FMOD_ERR_FILE_EOF)
        return 0;
    // A hook reporting more bytes than asked must not push position past what was read.
    bytesRead = std::min(bytesRead, size);
    decoder->position += bytesRead;
    return bytesRead;
}

sf_count_t VirtualWrite(const void*, sf_count_t, void*)
{
    // The file is read-only. Every write reports zero bytes.
    return 0;
}

sf_count_t VirtualTell(void* user)
{
    return static_cast<Decoder*>(user)->position;
}

} // namespace

FMOD_RESULT OpenDecoder(Decoder* decoder, const FileHooks& hooks, const char* name)
{
    if (!name)
        return FMOD_ERR_INVALID_PARAM;
    decoder->hooks = hooks;
    // If any one hook is missing, the whole set is replaced by the C library versions. Path access
    // and program hooks are never mixed.
    if (!decoder->hooks.open || !decoder->hooks.close || !decoder->hooks.read || !decoder->hooks.seek)
        decoder->hooks = FileHooks{&OpenByPath, &CloseByPath, &ReadByPath, &SeekByPath};
    unsigned int size = 0;
    void* handle = nullptr;
    const FMOD_RESULT opened = decoder->hooks.open(name, &size, &handle);
    if (opened != FMOD_OK)
        return opened;
    // An open that reports success but gives no handle counts as a missing file.
    if (!handle)
        return FMOD_ERR_FILE_NOTFOUND;
    decoder->handle = handle;
    decoder->size = size;
    decoder->position = 0;

    // The table is static so it outlives this call while the file is open. decoder is the user
    // pointer that each virtual callback casts back.
    static SF_VIRTUAL_IO io = {&VirtualLength, &VirtualSeek, &VirtualRead, &VirtualWrite, &VirtualTell};
    SF_INFO info = {};
    decoder->file = sf_open_virtual(&io, SFM_READ, &info, decoder);
    // CloseDecoder also closes the hook handle, so a failed open leaves nothing open. The caller
    // still owns and deletes decoder.
    if (!decoder->file || info.channels <= 0 || info.samplerate <= 0) {
        CloseDecoder(decoder);
        return FMOD_ERR_FORMAT;
    }
    decoder->fileChannels = info.channels;
    // At most two channels are kept, and DecodeFrames drops the rest. A 6-channel file gives
    // fileChannels 6 and channels 2.
    decoder->channels = std::min(info.channels, 2);
    decoder->rate = info.samplerate;
    // libsndfile reports a huge count for streams of unknown length.
    decoder->frames = (info.frames >= 0 && info.frames < (1ll << 40)) ? info.frames : -1;
    return FMOD_OK;
}

void CloseDecoder(Decoder* decoder)
{
    // libsndfile is closed before the handle it reads from. Both pointers are then reset, so a
    // second call closes nothing.
    if (decoder->file)
        sf_close(decoder->file);
    decoder->file = nullptr;
    if (decoder->handle)
        decoder->hooks.close(decoder->handle);
    decoder->handle = nullptr;
    // shrink_to_fit releases the buffer itself, not just its element count.
    decoder->scratch.clear();
    decoder->scratch.shrink_to_fit();
}

std::int64_t DecodeFrames(Decoder* decoder, short* out, std::int64_t frames)
{
    if (!decoder->file || frames <= 0)
        return 0;
    // A mono or stereo file decodes straight into out, with no copy.
    if (decoder->fileChannels == decoder->channels)
        return std::max<sf_count_t>(0, sf_readf_short(decoder->file, out, frames));
    // More than two channels: the first two are kept.
    constexpr std::int64_t kChunk = 1024;
    // scratch holds one chunk of all the file's channels: 1024 × 6 = 6144 shorts for a 6-channel
    // file.
    decoder->scratch.resize(static_cast<std::size_t>(kChunk * decoder->fileChannels));
    std::int64_t done = 0;
    while (done < frames) {
        const sf_count_t read = sf_readf_short(decoder->file, decoder->scratch.data(), std::min(kChunk, frames - done));
        // A zero or negative count (end or error) stops the loop. The frames already copied are
        // still returned.
        if (read <= 0)
            break;
        for (sf_count_t i = 0; i < read; ++i) {
            // Frame i starts at i × fileChannels in scratch. Its first two values become left and
            // right at frame done + i of out.
            out[(done + i) * 2] = decoder->scratch[static_cast<std::size_t>(i * decoder->fileChannels)];
            out[(done + i) * 2 + 1] = decoder->scratch[static_cast<std::size_t>(i * decoder->fileChannels + 1)];
        }
        done += read;
    }
    return done;
}

bool RewindDecoder(Decoder* decoder)
{
    // Only a seek that lands exactly on frame 0 counts as success. A decoder with no open file
    // cannot rewind.
    return decoder->file && sf_seek(decoder->file, 0, SEEK_SET) == 0;
}

} // namespace FModImpl
