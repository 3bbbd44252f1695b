// Vell::HitMaskTexture: a 1-bit mask of which pixels of an image count for hit tests, as PVR
// files carry it after their levels.
//
// Data layout (little-endian): a table of one 32-bit offset per row, counted from the first byte
// of the mask; at each row's offset, run-length bytes that alternate between outside and inside,
// starting with outside. A run of 0 lets a run longer than 255 continue. The runs of a row cover
// the mask's width.
#pragma once

#include "Texture.h"

#include <cstdint>

namespace Vell {

class HitMaskTexture : public Texture {
public:
    // Copies the size bytes of mask data for a mask of width x height. Data whose row table or
    // runs do not fit the size (a damaged file) is the panic "Invalid hit mask".
    HitMaskTexture(const std::uint8_t* data, int size, int width, int height);
    ~HitMaskTexture() override;
    HitMaskTexture(const HitMaskTexture&) = delete;
    HitMaskTexture& operator=(const HitMaskTexture&) = delete;

    // The mask's byte size.
    int GetMemorySize() const override;
    // A hit mask has no platform object: fatal.
    void* GetSystemHandle() override;
    // 0xFFFFFFFF inside the mask, 0 outside it and outside its size.
    Color GetPixel(int x, int y) const override;

    const std::uint8_t* GetData() const { return m_data; }
    int GetSize() const { return m_size; }

private:
    std::uint8_t* m_data = nullptr;
    int m_size = 0;
};

} // namespace Vell
