// The bundled sample project (tools/samplegen assembles it in the build tree), mounted as the
// project directory of the test binary.
#pragma once

#include "BundleSystem.h"

#include <string>

namespace SampleTest {

inline const std::string kProjectDirectory = VELL_SAMPLE_PROJECT_DIR;
inline const std::string kSampleSource = VELL_SAMPLE_SOURCE_DIR;

// The bundle system has no unmount: the project is mounted once for the whole binary.
inline void MountSampleProject()
{
    static const bool mounted = (Vell::BundleSystem::Instance()->Mount(kProjectDirectory), true);
    (void)mounted;
}

} // namespace SampleTest
