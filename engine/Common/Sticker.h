// Vell::Sticker: an annotation note in a scene, drawn without a texture: a pale filled
// rectangle over its Size with a black border and a black caption centred in it.
//
// The caption is Text, or the parent's Name while Text is empty; it is not localised and is
// widened byte by byte (characters above 0x7F show as '?'). A sticker always blends with alpha,
// whatever its BlendMode, and fills with its own Color, not the inherited tint. It is hit as a
// rectangle by default and is a leaf.
#pragma once

#include "Graphic.h"

#include <string>

namespace Vell {

class Sticker : public AnimableClass<Sticker, Graphic> {
public:
    // The font size of the caption.
    static constexpr float kCaptionSize = 15.0f;

    Sticker();
    static void RegisterProperties();

    void Render(const RenderState& state) override;
    // Reports itself without a texture.
    void CollectDrawables(const RenderState& state, DrawCollector& collector) override;

    // Text, or the parent's Name when Text is empty; empty without either.
    std::string GetCaption() const;

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }

private:
    std::string m_text;
};

} // namespace Vell
