// Replacing a file so that it is never left damaged: the new content goes to a temporary file in
// the same folder, which is flushed to the disk and then renamed over the old file; the folder is
// synced last. A failure at any step leaves the old file as it was (the temporary file is removed)
// and says what failed. The new file keeps the old one's permissions; a symbolic link is followed
// and its target replaced.
//
// The system calls go through FileOperations so that tests can make any one of them fail.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

class FileOperations {
public:
    virtual int MakeTemporary(char* pathTemplate);
    virtual ssize_t Write(int descriptor, const void* data, std::size_t size);
    virtual int Sync(int descriptor);
    virtual int ChangeMode(int descriptor, mode_t mode);
    virtual int Close(int descriptor);
    virtual int Rename(const char* from, const char* to);
    virtual int SyncFolder(const char* folder);

protected:
    ~FileOperations() = default;
};

// The operating system's calls.
FileOperations& SystemFileOperations();

// Writes the bytes as the file at the absolute path. On failure returns false with the system's
// text for the first error in error.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error,
                         FileOperations& operations = SystemFileOperations());
