// Customers in the shipped restaurant, as a returning player meets them: the opening cutscene seen, the saved level
// set, Play pressed, and game time stepped by hand. The chairs bring their customers at scene load.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Instantiate.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Validation.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Scripts/AIController.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/Seat.h"
#include "game/Scripts/UIManager.h"
#include "tests/support/GameplayStart.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

constexpr double kDt = 1.0 / 30.0;
const Vec3 kExit{-27.0f, 4.2f, -13.0f};
const std::vector<Vec3> kSpawns = {{-29.0f, 4.2f, -8.0f}, {-27.0f, 4.2f, -9.0f}, {-25.0f, 4.2f, -8.0f}};
const std::vector<Vec3> kTableCentres = {
    {-31.0f, 4.2f, 7.5f}, {-23.0f, 4.2f, 7.5f}, {-31.0f, 4.2f, 2.0f}, {-23.0f, 4.2f, 2.0f}};
const std::vector<std::string> kChairs = {
    "Dining/Table_01/Chair_01A", "Dining/Table_01/Chair_01B", "Dining/Table_02/Chair_02A", "Dining/Table_02/Chair_02B",
    "Dining/Table_03/Chair_03A", "Dining/Table_03/Chair_03B", "Dining/Table_04/Chair_04A", "Dining/Table_04/Chair_04B"};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// A customer's pose and flags, read each frame while it lives.
struct Watch {
    Ref<AIController> customer;
    bool sat = false;    ///< it has taken its seated pose
    double satAt = -1.0; ///< game seconds when it did
    bool everShowedBar = false;
    Vec3 lastPosition{};
};

class CustomersInGameplay : public ::testing::Test {
protected:
    /// The restaurant at saved level `level`, Play pressed; `beforeStart` runs after the load, before any start step.
    void Play(int level, const std::function<void()>& beforeStart = {}) {
        Data::PlayerLevel(level);
        ASSERT_TRUE(StartGameplay(game, kDt, beforeStart));
    }

    Chair& ChairAt(const std::string& path) { return *game.Get<Chair>(path); }
    AIController* CustomerOf(const std::string& chair) { return ChairAt(chair).aiCharacterClone.Get(); }
    double Now() const { return game.world().time.time; }

    /// Steps frames until `done` holds or `seconds` of game time have passed; `each` runs after every frame.
    bool RunUntil(double seconds, const std::function<bool()>& done, const std::function<void()>& each = {}) {
        const double end = Now() + seconds;
        while (Now() < end) {
            game.Step(kDt);
            if (each) {
                each();
            }
            if (done()) {
                return true;
            }
        }
        return false;
    }

    /// True when the customer stands at its chair's seated pose with its agent off.
    static bool Seated(const AIController& c) {
        const Transform& sit = *c.assignedChair->sitLocation;
        return !c.aiAgent->enabled() && Distance(c.transform().position(), sit.position()) < 1e-4f;
    }

    /// Walks every watched customer to its chair (or fails after `seconds`), checking at each frame that walkers stay
    /// on the mesh, clear of the tables, and clear of each other.
    void WalkToChairs(std::vector<Watch>& watches, double seconds) {
        World& world = game.world();
        float worstOverlap = 0.0f;
        auto each = [&] {
            std::vector<const AIController*> walking;
            for (Watch& w : watches) {
                if (!w.customer) {
                    continue;
                }
                const AIController& c = *w.customer;
                w.everShowedBar |= c.orderWaitingData->activeSelf() || c.foodWaitingData->activeSelf();
                if (!w.sat && c.assignedChair && Seated(c)) {
                    w.sat = true;
                    w.satAt = Now();
                }
                if (!c.aiAgent->enabled()) {
                    continue;
                }
                walking.push_back(&c);
                const Vec3 p = c.transform().position();
                EXPECT_TRUE(NavMesh::IsOnMesh(world, p)) << c.gameObject().name() << " at " << p.x << ", " << p.z;
                for (const Vec3& table : kTableCentres) {
                    // Clear of the table top (1.2 x 0.9) by the agent's radius, less a few centimetres of voxels.
                    const float dx = std::max(std::abs(p.x - table.x) - 0.6f, 0.0f);
                    const float dz = std::max(std::abs(p.z - table.z) - 0.45f, 0.0f);
                    EXPECT_GT(std::hypot(dx, dz), 0.3f - 0.05f)
                        << c.gameObject().name() << " brushes the table at " << table.x << ", " << table.z;
                }
            }
            for (size_t i = 0; i < walking.size(); ++i) {
                for (size_t j = i + 1; j < walking.size(); ++j) {
                    const float apart = Flat(walking[i]->transform().position(), walking[j]->transform().position());
                    worstOverlap = std::max(worstOverlap, 0.6f - apart); // two agents of radius 0.3
                }
            }
        };
        const bool all = RunUntil(
            seconds, [&] { return std::all_of(watches.begin(), watches.end(), [](const Watch& w) { return w.sat; }); },
            each);
        EXPECT_TRUE(all) << "not every customer reached its chair within " << seconds << " s";
        EXPECT_LT(worstOverlap, 0.05f) << "two walking customers overlapped";
    }

    /// Play(0), then the customer of `chair` walked to its seat as WalkToChairs checks it; an empty watch (and a
    /// failed test) when the chair has no customer.
    Watch SeatedCustomer(const std::string& chair) {
        Play(0);
        std::vector<Watch> watches = WatchChairs({chair});
        EXPECT_EQ(watches.size(), 1u);
        if (watches.size() != 1u) {
            return {};
        }
        WalkToChairs(watches, 30.0);
        return watches[0];
    }

    std::vector<Watch> WatchChairs(const std::vector<std::string>& chairs) {
        std::vector<Watch> watches;
        for (const std::string& chair : chairs) {
            AIController* c = CustomerOf(chair);
            EXPECT_NE(c, nullptr) << chair << " has no customer";
            if (c) {
                watches.push_back(Watch{Ref<AIController>(c)});
            }
        }
        return watches;
    }

    /// Whether each bar's forward points at the main camera.
    static void ExpectBarsFaceTheCamera(const AIController& c) {
        const Vec3 camera = GameManager::instance()->mainCamera->transform().position();
        for (const GameObject* bar : {c.orderWaitingData.Get(), c.foodWaitingData.Get()}) {
            const Transform& t = bar->transform();
            const Vec3 toCamera = (camera - t.position()).Normalized();
            EXPECT_GT(Dot(t.forward(), toCamera), 0.9999f) << bar->name() << " of " << c.gameObject().name();
        }
    }

    /// Steps until the customer has been destroyed, remembering where it last stood.
    bool WalkOut(Watch& w, double seconds) {
        return RunUntil(
            seconds, [&] { return !w.customer; },
            [&] {
                if (w.customer) {
                    w.lastPosition = w.customer->transform().position();
                    w.everShowedBar |=
                        w.customer->orderWaitingData->activeSelf() || w.customer->foodWaitingData->activeSelf();
                }
            });
    }

    TestGame game;
};

// At level 0 each chair of the first table brings a customer from a spawn point, which walks the mesh round the
// tables and sits at the chair's seated pose: seated pose drawn, "walking" left true, seat on, the notification
// shown, the order bar up and both bars facing the player's camera.
TEST_F(CustomersInGameplay, AtLevelZeroEachChairOfTheFirstTableGetsACustomerWhoSitsDown) {
    Play(0);
    const std::vector<std::string> chairs(kChairs.begin(), kChairs.begin() + 2);
    EXPECT_EQ(game.logs().Count("Init Called"), 2);
    std::vector<Watch> watches = WatchChairs(chairs);
    ASSERT_EQ(watches.size(), 2u);
    for (const Watch& w : watches) {
        const Vec3 p = w.customer->transform().position();
        const float nearest = std::min({Flat(p, kSpawns[0]), Flat(p, kSpawns[1]), Flat(p, kSpawns[2])});
        EXPECT_LT(nearest, 0.75f) << "a customer starts at a spawn point (or the free spot beside another)";
        EXPECT_TRUE(w.customer->aiAnimator->GetBool("walking"));
        EXPECT_FALSE(w.customer->orderWaitingData->activeSelf());
    }

    WalkToChairs(watches, 30.0);
    for (size_t i = 0; i < watches.size(); ++i) {
        SCOPED_TRACE(chairs[i]);
        ASSERT_TRUE(watches[i].customer);
        const AIController& c = *watches[i].customer;
        EXPECT_EQ(c.assignedChair.Get(), &ChairAt(chairs[i]));
        EXPECT_LT(Distance(c.transform().position(), c.assignedChair->sitLocation->position()), 1e-4f);
        EXPECT_LT(Angle(c.transform().rotation(), c.assignedChair->sitLocation->rotation()), 0.01f);
        EXPECT_TRUE(c.aiAnimator->GetBool("sitting"));
        EXPECT_TRUE(c.aiAnimator->GetBool("walking")) << "walking stays true while seated";
        const int pose = c.aiAnimator->GetInteger("sitindex");
        EXPECT_TRUE(pose >= 0 && pose <= 2) << pose;
        game.Step(kDt); // the animator takes the seated state in the frame after
        EXPECT_EQ(c.aiAnimator->CurrentStateName(), "Sit" + std::to_string(pose));
        EXPECT_TRUE(c.assignedChair->currentSeat->gameObject().activeSelf());
        EXPECT_TRUE(c.orderWaitingData->activeSelf());
        EXPECT_FALSE(c.foodWaitingData->activeSelf());
        ExpectBarsFaceTheCamera(c);
    }
    UIManager& ui = *UIManager::instance();
    EXPECT_TRUE(ui.notificationObject->activeSelf());
    EXPECT_EQ(ui.notificationText->text, "Customer waiting \u2014 take the order!");
    EXPECT_EQ(game.logs().Count("Init Called"), 2);
}

// At level 3 the eight customers all reach their own chairs, none stuck, and walkers never overlap.
TEST_F(CustomersInGameplay, AtLevelThreeAllEightCustomersReachTheirChairsWithoutOverlapping) {
    Play(3);
    EXPECT_EQ(game.logs().Count("Init Called"), 8);
    std::vector<Watch> watches = WatchChairs(kChairs);
    ASSERT_EQ(watches.size(), 8u);
    WalkToChairs(watches, 60.0);
    for (size_t i = 0; i < watches.size(); ++i) {
        ASSERT_TRUE(watches[i].customer);
        EXPECT_TRUE(watches[i].customer->assignedChair->currentSeat->gameObject().activeSelf()) << kChairs[i];
    }
}

// With no order taken the order bar turns red at 0.7; full, it stands the customer up, switches its seat off and
// sends it to the exit, where it is destroyed; its chair stays empty.
TEST_F(CustomersInGameplay, AnOrderBarThatRunsFullSendsTheCustomerOutAndLeavesTheChairEmpty) {
    Watch w = SeatedCustomer(kChairs[0]);
    ASSERT_TRUE(w.customer);
    AIController& c = *w.customer;
    Image& fill = *c.orderWaitingBarFill;
    const Color start = fill.color;
    ASSERT_NE(start, kRed);
    const float wait = c.customerOrderWaitingTime;

    float redBelow = -1.0f; // the first fill under 0.7 seen with another colour
    ASSERT_TRUE(RunUntil(
        wait, [&] { return fill.fillAmount() >= 0.7f; },
        [&] {
            if (fill.fillAmount() < 0.7f && fill.color != start && redBelow < 0.0f) {
                redBelow = fill.fillAmount();
            }
        }));
    EXPECT_LT(redBelow, 0.0f) << "red already at " << redBelow;
    EXPECT_EQ(fill.color, kRed);
    EXPECT_FALSE(c.IsCustomerWaitingTimeIsOver);

    ASSERT_TRUE(RunUntil(wait, [&] { return c.aiAgent->enabled(); }));
    EXPECT_NEAR(Now() - w.satAt, wait, 0.1);
    EXPECT_TRUE(c.IsCustomerWaitingTimeIsOver);
    EXPECT_FALSE(c.aiAnimator->GetBool("sitting"));
    EXPECT_TRUE(c.aiAnimator->GetBool("walking"));
    EXPECT_FALSE(c.orderWaitingData->activeSelf());
    EXPECT_FALSE(ChairAt(kChairs[0]).currentSeat->gameObject().activeSelf());

    const int destroyedBefore = game.logs().Count("Destroying");
    ASSERT_TRUE(WalkOut(w, 40.0)) << "the customer never reached the exit";
    EXPECT_LT(Flat(w.lastPosition, kExit), 0.3f);
    EXPECT_EQ(game.logs().Count("Destroying"), destroyedBefore + 1);
    game.Seconds(5.0, kDt);
    EXPECT_FALSE(ChairAt(kChairs[0]).aiCharacterClone) << "the chair stays empty";
    EXPECT_EQ(game.logs().Count("Init Called"), 2);
}

// The take-order signal switches to the food bar at the next frame, from the food bar's own fill, with the order
// bar's timeout gone; the food bar turns red unless the order bar already did; a full food bar sends the customer
// out without marking an order-wait timeout.
TEST_F(CustomersInGameplay, TakingTheOrderSwitchesToTheFoodBarWhichSendsTheCustomerOutWhenFull) {
    struct Case {
        float takeAt; ///< order-bar fill at which the order is taken
        bool foodTurnsRed;
    };
    for (const Case& k : {Case{0.3f, true}, Case{0.75f, false}}) {
        SCOPED_TRACE(k.takeAt);
        game.NewRun();
        Watch w = SeatedCustomer(kChairs[1]);
        ASSERT_TRUE(w.customer);
        AIController& c = *w.customer;
        Image& order = *c.orderWaitingBarFill;
        Image& food = *c.foodWaitingBarFill;
        const Color foodStart = food.color;
        ASSERT_TRUE(RunUntil(c.customerOrderWaitingTime, [&] { return order.fillAmount() >= k.takeAt; }));

        c.IsOrderTakenByUser = true; // as the seat's take-order button does
        const int taken = game.logs().Count("order taking");
        game.Step(kDt);
        EXPECT_EQ(game.logs().Count("order taking"), taken + 1);
        EXPECT_FALSE(c.IsOrderTakenByUser);
        EXPECT_FALSE(c.orderWaitingData->activeSelf());
        EXPECT_TRUE(c.foodWaitingData->activeSelf());
        EXPECT_LT(food.fillAmount(), 0.01f) << "the food bar starts from its own fill";
        const float frozen = order.fillAmount();

        bool foodWentRed = false;
        ASSERT_TRUE(RunUntil(
            c.customerFoodWaitingTime + 1.0, [&] { return c.aiAgent->enabled(); },
            [&] {
                foodWentRed |= food.color == kRed;
                ASSERT_FALSE(c.IsCustomerWaitingTimeIsOver) << "the order bar's timeout still ran";
            }));
        EXPECT_EQ(foodWentRed, k.foodTurnsRed);
        EXPECT_EQ(food.color == foodStart, !k.foodTurnsRed);
        EXPECT_EQ(order.fillAmount(), frozen) << "the order bar stopped where it was";
        EXPECT_FALSE(c.foodWaitingData->activeSelf());
        EXPECT_FALSE(c.aiAnimator->GetBool("sitting"));
        EXPECT_TRUE(c.aiAnimator->GetBool("walking"));
        EXPECT_FALSE(ChairAt(kChairs[1]).currentSeat->gameObject().activeSelf());
        ASSERT_TRUE(WalkOut(w, 40.0));
        EXPECT_LT(Flat(w.lastPosition, kExit), 0.3f);
    }
}

// A customer made from a template with no chair walks to the exit and destroys itself there, never sitting.
TEST_F(CustomersInGameplay, ACustomerWithNoChairWalksToTheExitAndDestroysItself) {
    Play(0);
    GameManager& gm = *GameManager::instance();
    AIController* stray = Instantiate<AIController>(gm.aiCharacters.at(2), kSpawns[1], Quat::Identity());
    ASSERT_NE(stray, nullptr);
    Watch w{Ref<AIController>(stray)};
    const int destroyed = game.logs().Count("Destroying");
    ASSERT_TRUE(WalkOut(w, 30.0)) << "the customer never reached the exit";
    EXPECT_LT(Flat(w.lastPosition, kExit), 0.3f);
    EXPECT_EQ(game.logs().Count("Destroying"), destroyed + 1);
    EXPECT_FALSE(w.everShowedBar) << "it never sat down under a bar";
}

// Customer data that breaks a limit: no templates, no spawn points, or a chair without its seated pose or seat.
// Nothing crashes; each chair warns once naming itself and skips the step; `bistro --validate` reports each.
TEST_F(CustomersInGameplay, MissingCustomerDataWarnsOnceNamingTheChairAndValidationReportsIt) {
    Play(0, [] { GameManager::instance()->aiCharacters.clear(); });
    game.Seconds(1.0, kDt);
    EXPECT_FALSE(ChairAt(kChairs[0]).aiCharacterClone);
    for (const char* chair : {"Chair_01A", "Chair_01B"}) {
        EXPECT_EQ(game.logs().Count(std::string("Chair '") + chair +
                                    "': GameManager has 0 customer templates and 3 spawn points; no customer comes"),
                  1);
    }

    game.NewRun();
    Play(0, [this] {
        ChairAt(kChairs[0]).sitLocation = {};
        ChairAt(kChairs[0]).currentSeat = {};
    });
    std::vector<Watch> watches = WatchChairs({kChairs[0]});
    ASSERT_EQ(watches.size(), 1u);
    ASSERT_TRUE(RunUntil(30.0, [&] { return !watches[0].customer->aiAgent->enabled(); }));
    game.Seconds(1.0, kDt);
    EXPECT_EQ(
        game.logs().Count("Chair: sitLocation is not set; on 'Chair_01A' its customer sits down where it stopped"), 1);
    EXPECT_EQ(game.logs().Count("Chair: currentSeat is not set; on 'Chair_01A' no seat takes the order"), 1);
    EXPECT_TRUE(watches[0].customer->orderWaitingData->activeSelf()) << "it waits for its order all the same";

    // As `bistro --validate` sees the scene: built, never brought to life.
    World world(World::Detached{});
    ValidationReport ignored;
    std::vector<GameObject*> roots = SceneLoader::BuildScene(world, game.assets(), "scenes/Gameplay.json", &ignored);
    ASSERT_FALSE(roots.empty());
    GameManager& gm = *world.Find("Systems/GameManager")->GetComponent<GameManager>();
    gm.aiCharacters.clear();
    gm.aiCharactersLocaitons.clear();
    Chair& chair = *world.Find(kChairs[1])->GetComponent<Chair>();
    chair.sitLocation = {};
    chair.currentSeat = {};
    ValidationReport report;
    for (GameObject* root : roots) {
        SceneLoader::CheckData(*root, "scenes/Gameplay.json", report);
    }
    const std::string hub = "scenes/Gameplay.json: Systems/GameManager:GameManager: ";
    const std::string chair01B = "scenes/Gameplay.json: " + kChairs[1] + ":Chair: ";
    EXPECT_EQ(report.Lines(),
              (std::vector<std::string>{
                  hub + "aiCharacters is empty; it needs at least 1 customer template, or no customer comes",
                  hub + "aiCharactersLocaitons is empty; it needs at least 1 spawn point, or no customer comes",
                  chair01B + "sitLocation is not set; a customer would have no place to sit",
                  chair01B + "currentSeat is not set; a seated customer would have no order point"}));
}

} // namespace
} // namespace bistro::testing
