#include "Crab.h"

#include "Diagnostics.h"
#include "Graphic.h"
#include "LookScenes.h"
#include "Strings.h"
#include "TileCode.h"
#include "TileGrid.h"

#include <cmath>

VELL_REGISTER_CLASS(Crab)

namespace {

constexpr const char* kQuestion = "Question";

// The question mark of the look: its direct child of that name, when that is a graphic.
Vell::Graphic* FindQuestion(Vell::Graphic* look)
{
    return look ? Vell::DynamicCast<Vell::Graphic>(look->FindChild(kQuestion, false)) : nullptr;
}

// The cell of a coordinate, minus the grid's offset, as a column or row of the grid; -1 when it
// lies beyond the grid or is no number. Wide, so that far positions never wrap into the grid.
long long GridIndex(float scaled, int offset, int size)
{
    const float cell = std::floor(scaled);
    if (!(cell >= -1e15f && cell <= 1e15f))
        return -1;
    const long long index = static_cast<long long>(cell) - offset;
    return index >= 0 && index < size ? index : -1;
}

} // namespace

Crab::Crab()
{
    TakeLook(*this, kCharactersScene, "Crab");
    SetReferenceRadius(0.36f);
    SetRadius(0.36f);
    if (GetVisual() && !FindQuestion(GetVisual()))
        Vell::LogWarning(Vell::Sprintf("The look of Crab in scene %s has no graphic \"%s\" among its children\n",
                                       kCharactersScene, kQuestion));
}

int Crab::CornerMaskAt(const TileGrid& grid, const Vell::Vector2& point)
{
    const long long column = GridIndex(point.X, grid.GetCellOffset().X, grid.GetWidth());
    const long long row = GridIndex(point.Y, grid.GetCellOffset().Y, grid.GetHeight());
    if (column < 0 || row < 0)
        return 0;
    const TileCode* codes = grid.GetCodes(static_cast<int>(column), static_cast<int>(row));
    int mask = 0;
    for (int slot = 0; slot < 4; ++slot)
        if (TileCodeTileset(codes[slot]) != 0)
            mask |= TileCodeMask(codes[slot]);
    return mask;
}

Crab::Turn Crab::TurnForMask(int mask)
{
    switch (mask) {
    case CornerLeftTop | CornerLeftBottom: return {90.0f, false};
    case CornerLeftTop | CornerRightTop: return {180.0f, false};
    case CornerRightTop | CornerRightBottom: return {270.0f, false};
    case CornerLeftBottom | CornerRightBottom: return {0.0f, false};
    default: return {0.0f, true};
    }
}

void Crab::OnPlacementChanged()
{
    const Turn turn = TurnForMask(0);
    Vell::Graphic* look = GetVisual();
    if (!look)
        return;
    look->SetRotation(turn.rotation);
    if (Vell::Graphic* question = FindQuestion(look))
        question->SetVisible(turn.questionShown);
}
