/*
 * Builds Squid from "InkFish", with reference radius and starting Radius.
 */
#include "Squid.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Squid)

Squid::Squid()
{
    TakeLook(*this, kCharactersScene, "InkFish");
    SetReferenceRadius(0.53f);
    SetRadius(0.4f);
}
