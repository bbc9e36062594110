// Dish washing at the sink, tapped through the sink view.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/render/Volume.h"
#include "game/Scripts/CleanManager.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/Tap/TapClean.h"
#include "game/Scripts/UIManager.h"
#include "tests/e2e/KitchenFixture.h"

namespace bistro::testing {
namespace {

constexpr const char* kDishes = "Kitchen/Sink/Dishes/";
constexpr const char* kClean = "Kitchen/Sink/Clean/";
// Each link of the washing chain starts at the tween layer's next update, so each may end up to a frame late.
constexpr double kTol = 0.12;
const std::vector<std::string> kFixedSet{"FX_Plate", "FX_Cup", "FX_Glass"};
const std::vector<std::string> kCupSet{"CP_Plate", "CP_Cup"};
const std::vector<std::string> kGlassSet{"GL_Plate", "GL_Glass"};

class KitchenWashing : public KitchenFixture {
protected:
    CleanManager& sink() { return *CleanManager::instance(); }
    TapClean& dish(const std::string& name) { return *game.Get<TapClean>(kDishes + name); }
    bool Blurred() { return game.Get<Volume>("PostProcess/GlobalVolume")->profile.depthOfField.front().active; }
    bool DonePanel() { return On("UI/CleaningDonePanel"); }

    /// Serves `drink` to the first chair and walks the body into the sink zone as the clean-dishes button and the
    /// walk over would: the chair marked as being cleaned, the zone switched on, the body inside it.
    void EnterSink(int drink) {
        Arm(drink, 6);
        game.Get<Chair>(kChair)->IsCleaning = true;
        Leave();
        game.Find("Kitchen/Sink/SinkZone")->SetActive(true);
        Run(0.1);
        PlaceBody({-27.1f, 4.24f, 17.2f}, 0.0f);
    }
    /// The dirty dishes on now, in the order of the three sets.
    std::vector<std::string> Shown() {
        std::vector<std::string> on;
        for (const auto* set : {&kFixedSet, &kCupSet, &kGlassSet}) {
            for (const std::string& name : *set) {
                if (On(kDishes + name)) {
                    on.push_back(name);
                }
            }
        }
        return on;
    }
    /// Washes every dish of `set` in turn, each tapped once the sink is free again.
    void WashAll(const std::vector<std::string>& set) {
        for (const std::string& name : set) {
            SCOPED_TRACE(name);
            ASSERT_FALSE(sink().IsCleaning);
            Tap(kDishes + name);
            ASSERT_GE(Until([&] { return !sink().IsCleaning; }, 3.0), 0.0);
        }
    }
    /// The cleaning-done button, pressed as the player does, and the walk out of the zone.
    void CloseSink() {
        ASSERT_TRUE(PressWidget(game.world(), "UI/CleaningDonePanel/DoneButton"));
        Run(0.2);
        Leave();
        Disarm();
    }
};

// The first washing of the run shows the fixed set whatever the customer drank; the dishes are washed one at a
// time on the chain's timeline, a tap on a second dish or the same dish meanwhile doing nothing; the last one opens
// the cleaning-done panel over the blur, ends the first-washing mode and resets every set.
TEST_F(KitchenWashing, TheFirstWashingWashesTheFixedSetOneDishAtATime) {
    ASSERT_TRUE(loaded);
    ASSERT_EQ(Data::IsFirstTimeInGame, 0);
    EnterSink(4);
    EXPECT_EQ(LiveView(), "CM_Sink");
    EXPECT_EQ(Shown(), kFixedSet);

    const Vec3 plateHome = game.Find(std::string(kDishes) + "FX_Plate")->transform().localPosition();
    const size_t mark = LogMark();
    Tap(std::string(kDishes) + "FX_Plate");
    EXPECT_TRUE(dish("FX_Plate").IsTapped());
    EXPECT_TRUE(sink().IsCleaning);
    Tap(std::string(kDishes) + "FX_Cup"); // while the plate's chain runs
    Tap(std::string(kDishes) + "FX_Plate");
    EXPECT_FALSE(dish("FX_Cup").IsTapped()) << "one dish at a time";
    // Into the sink 0.2 s, the washer over it 0.2 s later, shaking with its bubbles for 1.4 s; the dish turns clean
    // 1.8 s after the tap, and the washer is home, freeing the sink, 0.2 s after that.
    const double placed = 2 * kDt + Until([&] { return On("Kitchen/Sink/Washer/BubblesFX"); }, 3.0);
    EXPECT_NEAR(placed, 0.4, kTol);
    const double clean = placed + Until([&] { return !On(std::string(kDishes) + "FX_Plate"); }, 3.0);
    EXPECT_NEAR(clean, 1.8, kTol);
    EXPECT_TRUE(On(std::string(kClean) + "FX_Plate_Clean"));
    EXPECT_FALSE(On("Kitchen/Sink/Washer/BubblesFX"));
    EXPECT_TRUE(sink().IsCleaning);
    Tap(std::string(kDishes) + "FX_Cup"); // the washer is still on its way home
    EXPECT_FALSE(dish("FX_Cup").IsTapped());
    const double free = clean + kDt + Until([&] { return !sink().IsCleaning; }, 1.0);
    EXPECT_NEAR(free, 2.0, kTol);
    EXPECT_EQ(InfoSince(mark), std::vector<std::string>{"UtensilIsCleaned 0"});
    EXPECT_TRUE(sink().staticCleanableDishes[0].isStaticDishCleaned);
    EXPECT_FALSE(DonePanel());
    EXPECT_LT(Distance(dish("FX_Plate").transform().localPosition(), plateHome), 1e-3f)
        << "the hidden dish slid back to its place";

    WashAll({"FX_Cup", "FX_Glass"});
    EXPECT_TRUE(DonePanel());
    EXPECT_TRUE(Blurred());
    EXPECT_EQ(Data::IsFirstTimeInGame, 1);
    for (const auto& record : sink().staticCleanableDishes) {
        EXPECT_FALSE(record.isStaticDishCleaned);
    }
    EXPECT_FALSE(On(std::string(kClean) + "FX_Plate_Clean")) << "the reset hid it";
    EXPECT_FALSE(On(std::string(kClean) + "FX_Cup_Clean"));
    EXPECT_TRUE(On(std::string(kClean) + "FX_Glass_Clean")) << "the last dish turns clean after the reset";
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    CloseSink();
    EXPECT_FALSE(Blurred());
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

// Later washings follow the served drink: the cup set for drinks 0 to 2, the glass set for 3 to 5, each ending on
// the cleaning-done panel with no blur and leaving its dishes back in place for the next time.
TEST_F(KitchenWashing, LaterWashingsFollowTheDrink) {
    ASSERT_TRUE(loaded);
    Data::IsFirstTimeInGame = 1;
    std::map<std::string, Vec3> homes;
    for (const auto* set : {&kCupSet, &kGlassSet}) {
        for (const std::string& name : *set) {
            homes[name] = dish(name).transform().localPosition();
        }
    }
    for (int drink : {0, 3, 1, 4, 2, 5, 0}) {
        SCOPED_TRACE("drink " + std::to_string(drink));
        const std::vector<std::string>& set = drink <= 2 ? kCupSet : kGlassSet;
        EnterSink(drink);
        EXPECT_EQ(Shown(), set);
        WashAll(set);
        EXPECT_TRUE(DonePanel());
        EXPECT_FALSE(Blurred());
        CloseSink();
        for (const std::string& name : set) {
            EXPECT_FALSE(dish(name).IsTapped()) << name;
            EXPECT_LT(Distance(dish(name).transform().localPosition(), homes[name]), 1e-3f) << name;
        }
    }
    EXPECT_EQ(Data::IsFirstTimeInGame, 1);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

// A restart in the middle of a dish keeps the washing mode; the new sink starts with the utensils collected and the
// lock free, writes its starting line and asks once more for an app-open advertisement.
TEST_F(KitchenWashing, ARestartKeepsTheModeAndFreesTheSink) {
    ASSERT_TRUE(loaded);
    EnterSink(2);
    WashAll(kFixedSet);
    CloseSink();
    ASSERT_EQ(Data::IsFirstTimeInGame, 1);
    EnterSink(2);
    Tap(std::string(kDishes) + "CP_Cup");
    sink().IsDirtyUtensilsPicked(false);
    ASSERT_TRUE(sink().IsCleaning);
    const size_t openRequests =
        game.session().ads().CountRequests("LoadAppOpen") + game.session().ads().CountRequests("ShowAppOpen");
    const size_t mark = LogMark();

    ASSERT_TRUE(game.LoadScene("Gameplay"));
    game.Step(kDt);
    EXPECT_EQ(Data::IsFirstTimeInGame, 1);
    EXPECT_TRUE(sink().IsDirtyUtensilsPicked());
    EXPECT_FALSE(sink().IsCleaning);
    const std::vector<std::string> lines = InfoSince(mark);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Initial IsDirtyUtensilsPicked = True"), 1);
    EXPECT_EQ(game.session().ads().CountRequests("LoadAppOpen") + game.session().ads().CountRequests("ShowAppOpen"),
              openRequests + 1);
}

// Sink data past its limits: a dish of type none takes neither the tap nor the lock; a dish whose id is past its set
// is washed without marking anything (one warning naming it); a set with no dish to show ends the washing at once.
TEST_F(KitchenWashing, SinkDataPastItsLimitsNeverStrandsThePlayer) {
    ASSERT_TRUE(loaded);
    dish("FX_Plate").tapItemType = TapCleanItemType::none;
    dish("FX_Glass").TapCleanID = 7;
    EnterSink(0);
    Tap(std::string(kDishes) + "FX_Plate");
    EXPECT_FALSE(dish("FX_Plate").IsTapped());
    EXPECT_FALSE(sink().IsCleaning) << "no chain would free it";
    WashAll({"FX_Cup", "FX_Glass"});
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{"TapClean 'FX_Glass': TapCleanID 7 is past staticCleanableDishes (3 "
                                        "dishes); the dish is not marked washed"}));
    EXPECT_FALSE(DonePanel()) << "the plate was never washed";

    Data::IsFirstTimeInGame = 1;
    sink().plateGlass.clear();
    EnterSink(5);
    EXPECT_TRUE(DonePanel()) << "nothing to wash: the washing is over";
    EXPECT_FALSE(Blurred());
}

} // namespace
} // namespace bistro::testing
