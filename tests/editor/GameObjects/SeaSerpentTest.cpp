#include "SeaSerpent.h"

#include "GameClassTable.h"
#include "CreatureScenes.h"
#include "ObjectsTestSupport.h"

#include "Graphic.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

Vell::ActorCollection& Chain(SeaSerpent& serpent) { return serpent.GetVisual()->GetChildren(); }

std::vector<std::string> PieceNames(SeaSerpent& serpent)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < Chain(serpent).GetCount(); ++i)
        names.push_back(Chain(serpent).GetAt(i)->GetName());
    return names;
}

Vell::Graphic* Piece(SeaSerpent& serpent, std::uint32_t index)
{
    return static_cast<Vell::Graphic*>(Chain(serpent).GetAt(index));
}

} // namespace

class SeaSerpentChain : public CreatureSceneTest {
};

// Test that the chain holds the head, one body part per count and the tail, rebuilt only when
// the count changes.
TEST_F(SeaSerpentChain, TheChainHoldsHeadPartsAndTailRebuiltOnlyForANewCount)
{
    SeaSerpent serpent;
    EXPECT_EQ(Chain(serpent).GetCount(), 12u);
    auto* look = Vell::DynamicCast<Vell::Scene>(serpent.GetVisual());
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->GetHitTestMethod(), Vell::HitTestMethod::Contents);

    serpent.SetPartsCount(3);
    const std::vector<std::string> five{"SeaSerpent", "SeaSerpentPart", "SeaSerpentPart", "SeaSerpentPart",
                                        "SeaSerpentTail"};
    EXPECT_EQ(PieceNames(serpent), five);
    // Each body part plays its timeline from frame 0: its inner image takes the first key.
    auto* scales = static_cast<Vell::Graphic*>(Piece(serpent, 1)->FindChild("Scales", false));
    ASSERT_NE(scales, nullptr);
    EXPECT_TRUE(Piece(serpent, 1)->IsPlaying());
    EXPECT_EQ(scales->GetRotation(), 30.0f);

    const Vell::Actor* head = Piece(serpent, 0);
    serpent.SetPartsCount(3);
    EXPECT_EQ(Piece(serpent, 0), head);

    serpent.SetPartsCount(0);
    EXPECT_EQ(PieceNames(serpent), (std::vector<std::string>{"SeaSerpent", "SeaSerpentTail"}));
    serpent.SetPartsCount(-4);
    EXPECT_EQ(PieceNames(serpent), (std::vector<std::string>{"SeaSerpent", "SeaSerpentTail"}));
    EXPECT_EQ(serpent.GetPartsCount(), -4);
}

// Test that the chain runs away from Rotation, head on the position, the first part 64 x s
// behind, every further piece 97.28 x s further, each piece scaled by s and turned by
// Rotation + 180, while the container keeps scale 1.
TEST_F(SeaSerpentChain, ThePiecesAreLaidOutAwayFromRotation)
{
    SeaSerpent serpent;
    serpent.SetPartsCount(2);
    const float s = 0.5f / 0.77f;
    EXPECT_EQ(serpent.GetVisual()->GetScale(), Vell::Vector2(1.0f, 1.0f));
    EXPECT_EQ(serpent.GetVisual()->GetRotation(), 0.0f);

    const float along[] = {0.0f, 64.0f * s, 64.0f * s + 97.28f * s, 64.0f * s + 2.0f * 97.28f * s};
    for (std::uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Piece(serpent, i)->GetPosition().X, -along[i], 1e-3f);
        EXPECT_NEAR(Piece(serpent, i)->GetPosition().Y, 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(Piece(serpent, i)->GetScale().X, s);
        EXPECT_EQ(Piece(serpent, i)->GetRotation(), 180.0f);
    }
    EXPECT_NEAR(Piece(serpent, 1)->GetPosition().X, -41.558f, 1e-3f);

    serpent.SetRotation(90.0f);
    for (std::uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Piece(serpent, i)->GetPosition().X, 0.0f, 0.1f);
        EXPECT_NEAR(Piece(serpent, i)->GetPosition().Y, -along[i], 0.1f);
        EXPECT_EQ(Piece(serpent, i)->GetRotation(), 270.0f);
    }

    // The size shows in the pieces and their spacing, never in the container.
    serpent.SetRadius(0.77f);
    EXPECT_EQ(serpent.GetVisual()->GetScale(), Vell::Vector2(1.0f, 1.0f));
    EXPECT_EQ(Piece(serpent, 3)->GetScale(), Vell::Vector2(1.0f, 1.0f));
    EXPECT_NEAR(Piece(serpent, 3)->GetPosition().Y, -(64.0f + 2.0f * 97.28f), 0.1f);
}

// Test that a count beyond what the look shows is kept exactly, written back unchanged (also
// above 2^24, where a float would change it), and shows a bounded chain with a warning.
TEST_F(SeaSerpentChain, AnyCountIsKeptExactlyWhileTheLookStaysBounded)
{
    const std::int32_t counts[] = {16777217, std::numeric_limits<std::int32_t>::max(), SeaSerpent::MaxShownParts + 1};
    for (const std::int32_t count : counts) {
        SCOPED_TRACE(count);
        LogCapture capture;
        SeaSerpent serpent;
        serpent.SetName("Nessie");
        serpent.SetPartsCount(count);
        EXPECT_EQ(serpent.GetPartsCount(), count);
        EXPECT_EQ(Chain(serpent).GetCount(), static_cast<std::uint32_t>(SeaSerpent::MaxShownParts) + 2u);
        EXPECT_EQ(Chain(serpent).GetAt(Chain(serpent).GetCount() - 1)->GetName(), "SeaSerpentTail");
        EXPECT_NE(capture.log.find("SeaSerpent \"Nessie\": PartsCount " + std::to_string(count) + ", only 1024 body"),
                  std::string::npos)
            << capture.log;

        const std::string text = WriteText(serpent);
        EXPECT_NE(text.find("\tPartsCount " + std::to_string(count) + "\r\n"), std::string::npos) << text;
        std::unique_ptr<SeaSerpent> read = ObjectsTest::ReadObject<SeaSerpent>(text, "serpent");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetPartsCount(), count);
    }

    LogCapture quiet;
    SeaSerpent serpent;
    serpent.SetPartsCount(SeaSerpent::MaxShownParts);
    EXPECT_EQ(Chain(serpent).GetCount(), static_cast<std::uint32_t>(SeaSerpent::MaxShownParts) + 2u);
    EXPECT_EQ(quiet.log.find("PartsCount"), std::string::npos) << quiet.log;
}
