// The service cycle's views in a window on offscreen GL, on the real Gameplay scene: the order camera with the take
// prompt over it, the tray held in view once the order is ready, the meal on the table, and the dirty utensils left
// after the customer. The flow itself is tested headless; here the player is put at each spot and the prompts are
// answered through the hub's handlers, so only the look is compared.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/UIManager.h"
#include "tests/window/GameWindow.h"

namespace bistro::testing {
namespace {

class ServiceWindowTest : public GameWindowTest {
protected:
    GameManager& hub() { return *GameManager::instance(); }
    /// Puts the body at a floor point facing `target` and lets the view settle.
    void StandLookingAt(Vec3 at, Vec3 target) {
        Transform& body = world().Find("Player")->transform();
        body.SetPosition(at);
        world().Find("Player")->GetComponent<Rigidbody>()->SetVelocity(Vec3::Zero());
        const Vec3 eye = at + Vec3{0.0f, 1.7f, 0.0f};
        const Vec3 d = target - eye;
        hub().lookScript->LookAngles(
            {std::atan2(d.x, d.z) * 57.29578f, std::atan2(d.y, std::hypot(d.x, d.z)) * 57.29578f});
        Frames(20);
    }
};

TEST_F(ServiceWindowTest, TheOrderViewTheTrayTheMealAndTheUtensilsMatchTheReferences) {
    Frames(240); // past the splash
    ASSERT_TRUE(world().Find("UI/MainMenuPanel")->activeInHierarchy());
    UIManager::instance()->PlayButton();
    Frames(40);
    GameObject* seat = world().Find("Dining/Table_01/Chair_01A/Seat_01");
    for (int i = 0; i < 60 * 40 && !seat->activeInHierarchy(); ++i) {
        Frames(1);
    }
    ASSERT_TRUE(seat->activeInHierarchy());
    Frames(60);

    // Into the zone: the order camera on the customer, the take prompt over it.
    StandLookingAt({-29.6f, 4.21f, 8.35f}, {-31.0f, 5.3f, 8.35f});
    Frames(40);
    ASSERT_TRUE(world().Find("UI/TakeOrderPanel")->activeInHierarchy());
    Shoot("service-order.png");

    hub().TakeCurrentSeatOrder();
    hub().prepareOrderScript->OnDrinkPrepared();
    hub().prepareOrderScript->OnFoodPrepared();
    StandLookingAt({-27.0f, 4.21f, 9.5f}, {-27.0f, 5.6f, 7.0f});
    Frames(40);
    Shoot("service-tray.png");

    StandLookingAt({-29.6f, 4.21f, 8.35f}, {-31.0f, 5.3f, 8.35f});
    Frames(40);
    hub().ServeCurrentSeatOrder();
    Frames(10);
    hub().CleanTheTableOfCurrentSeatOrder();
    Frames(10);
    StandLookingAt({-28.9f, 4.21f, 7.5f}, {-31.0f, 4.95f, 7.6f});
    Frames(40);
    Shoot("service-meal.png");

    UIManager::instance()->cleaningDonePanel->SetActive(true);
    hub().CleaningDoneOkay();
    Frames(60);
    StandLookingAt({-28.9f, 4.21f, 7.5f}, {-31.0f, 4.95f, 7.6f});
    Frames(40);
    ASSERT_TRUE(world().Find("Dining/Table_01/Chair_01A/DirtyUtensil_01")->activeInHierarchy());
    Shoot("service-utensils.png");
}

} // namespace
} // namespace bistro::testing
