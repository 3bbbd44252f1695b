// The enumerations the renderer's draw calls take.
#pragma once

// HorizontalAlignment and VerticalAlignment, the text alignments, are shared with the registered
// properties of the text actors.
#include "PropertyEnums.h"

// The render layer's blend factors; the device maps them to its own values.
enum class BlendFactor : int {
    Zero = 0,
    One = 1,
    SrcColor = 2,
    InvSrcColor = 3,
    SrcAlpha = 4,
    InvSrcAlpha = 5,
    DestColor = 6,
    InvDestColor = 7,
    DestAlpha = 8,
    InvDestAlpha = 9,
};

// How a textured draw combines the texture with the vertex colour. Value 1 sets up the stages as
// Modulate does; value 3 sets up nothing, so the draw runs with the stages as they stand (which
// is Modulate after any earlier textured draw).
enum class CombineMode : int {
    // colour and alpha = texture x vertex colour
    Modulate = 0,
    // colour = vertex colour, alpha = texture alpha x vertex alpha: the texture only shapes
    Silhouette = 2,
    // colour and alpha = texture x vertex colour x mask texture (DrawMaskedTriangleFans2d only)
    Masked = 4,
    // colour = texture x vertex colour, alpha = vertex alpha (the texture's alpha is ignored)
    Opaque = 5,
};
