#include "game/Scripts/GameManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/TextForm.h"
#include "engine/core/World.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/nav/NavMesh.h"
#include "engine/ui/Text.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "game/PlayerRig/FirstPersonMovement.h"
#include "game/Scripts/AHoverControl.h"
#include "game/Scripts/AIController.h"
#include "game/Scripts/ATouchControl.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/ServingTray.h"
#include "game/Scripts/Triggers/Cleaning.h"
#include "game/Scripts/UIManager.h"

namespace bistro {
namespace {
const Vec3 kPlayerInitPosition{-26.95f, 4.24f, 14.81f};
const Vec2 kInitLookAngles{180.0f, 0.0f};
constexpr int kMenuSize = 14;

bool HasChair(const GameObject& object) {
    if (object.GetComponent<Chair>() != nullptr) {
        return true;
    }
    for (const Transform* child : object.transform().children()) {
        if (HasChair(child->gameObject())) {
            return true;
        }
    }
    return false;
}

bool SceneHasChair(World& world) {
    for (const GameObject* root : world.Roots()) {
        if (HasChair(*root)) {
            return true;
        }
    }
    return false;
}
} // namespace

BISTRO_ON_NEW_RUN([] { GameManager::ResetForNewRun(); });

void GameManager::Menu::Reflect(Reflector<Menu>& r) {
    BISTRO_FIELDS(r, orderID, item, itemPrice, itemQuantity, orderData);
}

void GameManager::Reflect(Reflector<GameManager>& r) {
    BISTRO_FIELDS(r, mainCamera, lookScript, firstPersonMovementScript, playRigidScript, aiCharacters,
                  aiCharactersLocaitons, aiFallBackDestination, playerLocation, prepareOrderScript, cleaningTrigger,
                  servingTrayScript, raycastEmitLocation, menu, hoverControl, touchControl, pickedItemLocation,
                  cookTrigger, drinkTrigger, cleanTrigger, mainMenuCamera, mainPlayer, gameTables);
    BISTRO_METHODS(r, NowGiveUserNewTable);
    r.Check([](const GameManager& gm, ValidationReport& report) {
        // Customers appear at the spawn points and leave on foot for the exit: each must stand on the mesh.
        auto onMesh = [&](const Ref<Transform>& point, const std::string& field) {
            if (const Transform* t = point.Get(); t && !NavMesh::IsOnMesh(gm.world(), t->position())) {
                const Vec3 p = t->position();
                report.Error(field + " (" + ToText(p.x) + ", " + ToText(p.y) + ", " + ToText(p.z) +
                             ") is off the navigation mesh");
            }
        };
        for (size_t i = 0; i < gm.aiCharactersLocaitons.size(); ++i) {
            onMesh(gm.aiCharactersLocaitons[i], "aiCharactersLocaitons[" + ToText(static_cast<int>(i)) + "]");
        }
        onMesh(gm.aiFallBackDestination, "aiFallBackDestination");
        // Every menu id 0..13 needs its entry; entries past them are allowed (no order draws them).
        if (gm.menu.size() < kMenuSize) {
            report.Error("menu has " + ToText(static_cast<int>(gm.menu.size())) + " entries; it needs at least " +
                         ToText(kMenuSize) + " (menu ids 0..13)");
        }
        for (size_t i = 0; i < gm.menu.size(); ++i) {
            if (gm.menu[i].orderID != static_cast<int>(i)) {
                report.Error("menu[" + ToText(static_cast<int>(i)) + "] has orderID " + ToText(gm.menu[i].orderID) +
                             "; entry i must carry menu id i");
            }
        }
        // Every chair draws a template and a spawn point for its customer (a scene without chairs needs neither).
        if (!SceneHasChair(gm.world())) {
            return;
        }
        if (gm.aiCharacters.empty()) {
            report.Error("aiCharacters is empty; it needs at least 1 customer template, or no customer comes");
        }
        for (size_t i = 0; i < gm.aiCharacters.size(); ++i) {
            const PrefabRef& prefab = gm.aiCharacters[i];
            if (!prefab) {
                report.Error("aiCharacters[" + ToText(static_cast<int>(i)) + "] is not set");
            } else if (prefab->root().GetComponent<AIController>() == nullptr) {
                report.Error("aiCharacters[" + ToText(static_cast<int>(i)) + "] (" + prefab->path() +
                             ") has no AIController at its root");
            }
        }
        if (gm.aiCharactersLocaitons.empty()) {
            report.Error("aiCharactersLocaitons is empty; it needs at least 1 spawn point, or no customer comes");
        }
        for (size_t i = 0; i < gm.aiCharactersLocaitons.size(); ++i) {
            if (!gm.aiCharactersLocaitons[i]) {
                report.Error("aiCharactersLocaitons[" + ToText(static_cast<int>(i)) + "] is not set");
            }
        }
        CheckSet(gm, gm.aiFallBackDestination, report, "leaving customers would have nowhere to go");
    });
}

void GameManager::Awake() { instance_ = Ref<GameManager>(this); }

void GameManager::Start() {
    if (Present(*this, lookScript)) {
        lookScript->LookAngles(kInitLookAngles);
    }
    ShowUnlockedTables(false);
}

void GameManager::IncreaseThePlayerLevel() {
    Data::PlayerLevel(Data::PlayerLevel() + 1);
    if (UIManager* ui = UIManager::instance(); !ui) {
        Log::Warning("GameManager: no UIManager in the scene; the new level is not shown");
    } else if (Present(*ui, ui->playerLevelText)) {
        ui->playerLevelText->text = ToText(Data::PlayerLevel() + 1);
    }
    Invoke("NowGiveUserNewTable", 1.0f);
}

void GameManager::NowGiveUserNewTable() { ShowUnlockedTables(true); }

void GameManager::ShowUnlockedTables(bool log) {
    // A saved level beyond the tables there are shows them all and reads no entry past the list.
    const int count = std::min(Data::PlayerLevel(), static_cast<int>(gameTables.size()));
    for (int i = 0; i < count; ++i) {
        // A missing table is skipped with a warning: the unlock line is only for a table that was switched on.
        if (!PresentAt(*this, gameTables, static_cast<size_t>(i))) {
            continue;
        }
        gameTables[static_cast<size_t>(i)]->SetActive(true);
        if (log) {
            Log::Info("Increasing player level" + ToText(i));
        }
    }
}

void GameManager::PlayerInitLocation() {
    if (Present(*this, lookScript)) {
        lookScript->ResetPlayerPosition();
        lookScript->LookAngles(kInitLookAngles);
    }
    if (Present(*this, playerLocation)) {
        playerLocation->SetPosition(kPlayerInitPosition);
    }
}

} // namespace bistro
