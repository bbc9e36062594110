/*
 * Calls the reward handlers by name and compares the stored balance with the money text. Load()
 * supplies the scene that has both, while the last test loads a Rewards component alone to show
 * that payment does not depend on the display.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/TextForm.h"
#include "game/Scripts/Rewards.h"
#include "tests/game/Scripts/InterfaceFixture.h"

namespace bistro::testing {
namespace {

constexpr const char* kRewards = "UI/DailyReward/Rewards:Rewards";

using RewardsTest = InterfaceFixture;

TEST_F(RewardsTest, GetRewardAddsExactlyItsAmountAndShowsTheBalance) {
    Data::SoftCurreny(1000.5f);
    Load();
    struct Case {
        int amount;
        const char* shown;
    };
    // The rows build on one another: 1000.5 + 100 is 1100.5, adding 0 leaves it, and -250 brings
    // it to 850.5.
    for (const Case& c : {Case{100, "1100.5"}, Case{0, "1100.5"}, Case{-250, "850.5"}}) {
        SCOPED_TRACE(c.amount);
        game.Get<Text>("UI/MoneyBG/Money")->text = "stale"; // rewritten even when the balance stays
        game.Call(kRewards, "GetReward", c.amount);
        EXPECT_EQ(TextAt("UI/MoneyBG/Money"), c.shown);
        EXPECT_EQ(ToText(Data::SoftCurreny()), c.shown);
    }
}

TEST_F(RewardsTest, GetRewardRandomPaysOnlyFrom500To1499) {
    Load();
    // Starts far above any payout, so the first draw replaces it.
    int lowest = 1 << 30;
    int highest = 0;
    for (int i = 0; i < 400; ++i) {
        const float before = Data::SoftCurreny();
        game.Call(kRewards, "GetRewardRandom");
        const float paid = Data::SoftCurreny() - before;
        ASSERT_EQ(paid, std::floor(paid)) << "a whole amount";
        ASSERT_GE(paid, 500.0f);
        ASSERT_LE(paid, 1499.0f);
        lowest = std::min(lowest, static_cast<int>(paid));
        highest = std::max(highest, static_cast<int>(paid));
    }
    // With an even draw over 1000 values, 400 draws would all miss the lowest hundred with a
    // chance of 0.9^400, about 5e-19, so this does not fail by bad luck.
    EXPECT_LT(lowest, 600) << "the draws cover the range";
    EXPECT_GT(highest, 1400);
    EXPECT_EQ(TextAt("UI/MoneyBG/Money"), ToText(Data::SoftCurreny()));
}

TEST_F(RewardsTest, WithoutAnInterfaceTheRewardIsStillPaid) {
    game.LoadSceneJson(R"({"objects": [{"name": "Rewards", "components": [{"type": "Rewards"}]}]})");
    game.Call("Rewards:Rewards", "GetReward", 50);
    EXPECT_EQ(Data::SoftCurreny(), 50.0f);
    EXPECT_TRUE(game.logs().Contains("Rewards: no money text to show the balance"));
}

} // namespace
} // namespace bistro::testing
