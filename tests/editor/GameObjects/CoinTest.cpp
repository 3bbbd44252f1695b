// The coin's scale from the tuning list "CoinScale", by Size.
#include "Coin.h"
#include "ObjectsTestSupport.h"

#include "GameConfig.h"
#include "Graphic.h"
#include "MemoryStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Loads the "CoinScale" line into the tuning variables for the test's duration.
class CoinScaleLine {
public:
    explicit CoinScaleLine(const std::string& line) : m_saved(g_gameConfig.CoinScale)
    {
        Vell::MemoryStream stream(line.data(), static_cast<int>(line.size()), 0);
        g_gameConfig.Load(stream);
    }
    ~CoinScaleLine() { g_gameConfig.CoinScale = m_saved; }
    CoinScaleLine(const CoinScaleLine&) = delete;
    CoinScaleLine& operator=(const CoinScaleLine&) = delete;

private:
    std::vector<float> m_saved;
};

std::unique_ptr<Coin> ReadCoin(const std::string& fields)
{
    return ObjectsTest::ReadObject<Coin>("\"Coin\" {\r\n" + fields + "}\r\n", "coin");
}

} // namespace

// Test that each size takes its entry of the list, sizes beyond it the last entry, a negative
// size (read from a damaged level) the first instead of memory before the list, and an empty list
// scale 0; the stored size stays as it was read.
TEST(Coin, TheLookTakesTheScaleOfItsSize)
{
    struct Case {
        const char* line;
        int size;
        float scale;
    };
    const Case cases[] = {
        {"CoinScale 0.5 1.0 1.5", 0, 0.5f},  {"CoinScale 0.5 1.0 1.5", 1, 1.0f},
        {"CoinScale 0.5 1.0 1.5", 2, 1.5f},  {"CoinScale 0.5 1.0 1.5", 7, 1.5f},
        {"CoinScale 0.5 1.0 1.5", -1, 0.5f}, {"CoinScale 0.5 1.0 1.5", -2147483647, 0.5f},
        {"CoinScale 0.8", 0, 0.8f},          {"CoinScale 0.8", 2, 0.8f},
        {"CoinScale", 1, 0.0f},              {"CoinScale", -1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + ", Size " + std::to_string(c.size));
        CoinScaleLine scales(c.line);
        std::unique_ptr<Coin> coin = ReadCoin("\tSize " + std::to_string(c.size) + "\r\n");
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(static_cast<int>(coin->GetSize()), c.size);
        EXPECT_EQ(coin->GetVisual()->GetScale(), Vell::Vector2(c.scale, c.scale));
    }
}

// Test that a new coin is scaled for Small once it has started its look at "Stand", and that
// changing the size rescales it.
TEST(Coin, ANewCoinIsSmall)
{
    CoinScaleLine scales("CoinScale 0.6 0.8 1.2");
    Coin coin;
    EXPECT_EQ(coin.GetSize(), CoinSize::Small);
    EXPECT_EQ(coin.GetVisual()->GetScale(), Vell::Vector2(0.6f, 0.6f));
    EXPECT_EQ(coin.GetVisual()->GetCurrentFrame(), 2);
    coin.SetSize(CoinSize::Large);
    EXPECT_EQ(coin.GetVisual()->GetScale(), Vell::Vector2(1.2f, 1.2f));
}
