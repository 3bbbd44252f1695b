// Vell::Win32::ProfileSystem: the profile file under the common application-data folder, read
// and written directly through the file system (not through the bundles).
//
// The file is made private to its owner before any data is written; after saving, every account
// already named in the file's access list is given full access to it, which the platform applies
// without ever widening what the file already grants.
#pragma once

#include "ProfileSystem.h"

#include <string>

namespace Vell::Win32 {

class ProfileSystem : public Vell::ProfileSystem {
public:
    // Determines the folder once (creating it when missing); reads no file.
    ProfileSystem();
    ~ProfileSystem() override;

    // "<folder><CompanyName>/<ProductName>/Profile_<ProductVersion>.dat", from the variables.
    std::string GetPath() override;
    int Check() override;
    int CheckFreeSpace() override;
    // False, touching nothing, when the storage is not available.
    bool Delete() override;
    int Load(Stream& stream) override;
    int Save(MemoryStream& stream) override;

    // Rewrites the file's access list so that every account in it has full access. Failures are
    // logged and leave the file unchanged.
    static void GrantFullAccess(const std::string& path);

    bool IsAvailable() const { return m_available; }
    // The common application-data folder, ending in '/'; empty when not available.
    const std::string& GetFolder() const { return m_folder; }

private:
    static void RestrictToOwner(const std::string& path);

    std::string m_folder;
    std::string m_path;
    bool m_available = false;
};

} // namespace Vell::Win32
