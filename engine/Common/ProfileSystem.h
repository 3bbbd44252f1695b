// Vell::ProfileSystem: one block of bytes per product and version (a game's saved profile),
// kept in a file under the machine's common application-data folder and protected by a CRC-32
// and a length.
//
// Every operation reports its outcome as a status, kept until the next operation; nothing but
// saving an empty stream is fatal. The editor itself never loads or saves a profile.
//
// The profile file, all integers little-endian: the CRC-32 of the data (4 bytes), the data's
// length (4 bytes), the data.
#pragma once

#include "SubSystemSingleton.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vell {

class MemoryStream;
class Stream;

namespace Win32 {
class ProfileSystem;
}

class ProfileSystem {
public:
    using Singleton = SubSystemSingleton<ProfileSystem, Win32::ProfileSystem>;

    // The singleton, created on first use (the program entry creates it at start-up). Defined
    // with the platform's implementation.
    static ProfileSystem* Instance();

    enum Status {
        Success = 0,
        NoProfile = 1,      // storage not available, or no file
        Damaged = 2,        // the file is missing data or damaged
        NotEnoughSpace = 4, // less free disk space than the required size
        FileError = 5,      // opening or writing the file failed
    };

    // The required size a profile may need on disk before any file was seen.
    static constexpr int kInitialRequiredSize = 0x20000;

    ProfileSystem() = default;
    ProfileSystem(const ProfileSystem&) = delete;
    ProfileSystem& operator=(const ProfileSystem&) = delete;

    // The profile file's path; the base has none.
    virtual std::string GetPath();
    // Whether a valid profile file exists.
    virtual int Check() = 0;
    // Success, or NotEnoughSpace when less than the required size is free.
    virtual int CheckFreeSpace() = 0;
    // Removes the profile file; the status is unchanged.
    virtual bool Delete() = 0;
    // Replaces the stream's contents with the profile data, the stream then at its start.
    virtual int Load(Stream& stream) = 0;
    // Writes the stream's whole contents as the profile; an empty stream is fatal.
    virtual int Save(MemoryStream& stream) = 0;
    virtual ~ProfileSystem();

    int GetStatus() const { return m_status; }
    // The disk space a profile needs: 128 KiB, raised to the size of every profile file seen or
    // written, never lowered.
    int GetRequiredSize() const { return m_requiredSize; }

protected:
    int SetStatus(int status) { return m_status = status; }
    void RaiseRequiredSize(std::int64_t size);

private:
    int m_status = Success;
    int m_requiredSize = kInitialRequiredSize;
};

// The CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, as zlib's crc32), continued from
// seed: 0 starts a fresh computation.
std::uint32_t Crc32(std::uint32_t seed, const void* data, std::size_t length);

} // namespace Vell
