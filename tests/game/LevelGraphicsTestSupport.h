// Helpers of the level graphic tests: the effects scene the graphics take their looks from,
// written into the binary's shared bundle root before anything loads it, and the text archive
// round trip of a reflected object.
#pragma once

#include "Object.h"

#include "../engine/Common/FileTestSupport.h"
#include "StreamText.h"

#include <memory>
#include <string>

namespace LevelGraphicsTest {

// An effects scene in world units: the occlusion circle's image two levels down, scaled by 256
// and with a texture relative to the scene's folder; an effect that is no graphic; eyes to wrap.
inline const char* const kEffectsScene = R"("Vell::Scene" {
	Name "effects"
	Actors [
		"Vell::Scene" {
			Name "Markers"
			Actors [
				"Vell::Image" {
					Name "OcclusionCircle"
					TexturePath "Effects/occlusion.png"
					Position [ 10.00000 20.00000 ]
					Scale [ 256.00000 512.00000 ]
					Color 0x80FFFFFF
				}
			]
		}
		"Vell::Actor" {
			Name "Plain"
		}
		"Vell::Scene" {
			Name "Avatar"
			Actors [
				"Vell::Scene" {
					Name "Eyes"
					Color 0xFF00FF00
					Actors [
						"Vell::Image" {
							Name "Pupil"
						}
					]
				}
			]
		}
		"Vell::Scene" {
			Name "Coin"
			Actors [
				"Vell::Image" {
					Name "Eyes"
				}
			]
		}
	]
}
)";

// Writes the effects scene (or the text given) and its picture into the shared root. The scene is
// loaded once per process: call this before the first FindEffect, and in death tests inside the
// statement (the child process has a root of its own).
inline const FileTest::TempDir& WriteEffects(const std::string& scene = kEffectsScene)
{
    const FileTest::TempDir& root = FileTest::SharedBundleRoot();
    if (!root.Exists("Data/effects.scene")) {
        root.Put("Data/effects.scene", scene);
        root.Put("Data/Effects/occlusion.png", "not read by these tests");
    }
    return root;
}

using TestSupport::ReadText;
using TestSupport::WriteText;

} // namespace LevelGraphicsTest
