// The files of editor/resources compiled into the program (the build writes their arrays; see
// resources/EmbedResources.cmake). Each is known by its file name there.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

struct EmbeddedResource {
    const char* Name;
    const unsigned char* Data;
    std::size_t Size;
};

std::span<const EmbeddedResource> GetEmbeddedResources();

// The resource of that file name, or null.
inline const EmbeddedResource* FindEmbeddedResource(std::string_view name)
{
    for (const EmbeddedResource& resource : GetEmbeddedResources())
        if (name == resource.Name)
            return &resource;
    return nullptr;
}
