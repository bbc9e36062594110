/*
 * Connects the interface's buttons to the selected seat or chair, and switches on the tables the
 * player's level has earned. A seat handler goes through WithSelectedSeat, which finds the seat,
 * runs one step on it and plays the button sound; chair handlers use SelectedChair and ClosePanel.
 * For a chair, CleaningDoneOkay marks it cleaned, a tap on the dirty utensils then opens the
 * review panel, and CustomerReviewCollectOkay brings the next customer and clears the selection.
 * With nothing selected, the prompt closes and movement returns, so the player can go on.
 */
#include "game/Scripts/GameManager.h"

#include <algorithm>
#include <functional>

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
#include "game/Scripts/ApplovinAdManager.h"
#include "game/Scripts/AudioManager.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Seat.h"
#include "game/Scripts/ServingTray.h"
#include "game/Scripts/Triggers/Cleaning.h"
#include "game/Scripts/UIManager.h"

namespace bistro {
namespace {
const Vec3 kPlayerInitPosition{-26.95f, 4.24f, 14.81f};
const Vec3 kAfterWashPosition{-27.31f, 4.68f, 17.37f};
const Vec2 kInitLookAngles{180.0f, 0.0f};
constexpr int kMenuSize = 14;

// Depth-first search of the object and everything below it, ending at the first chair found.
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

constexpr float kXPPerReview = 0.25f;

void PlayButtonSound() {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayButtonSound();
    }
}

// Switches a reference field of `owner`; a missing one warns once with the field's own name.
void Switch(const Component& owner, const Ref<GameObject>& object, bool on) {
    if (Present(owner, object)) {
        object->SetActive(on);
    }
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
    BISTRO_METHODS(r, NowGiveUserNewTable, TakeCurrentSeatOrder, PreparingOkayOfCurrentSeatOrder, ServeCurrentSeatOrder,
                   ServeWrongCurrentSeatOrder, WaitForTurnCurrentSeatOrder, CleanTheTableOfCurrentSeatOrder,
                   UserCleaningTheTableOfCurrentSeatOrder, CollectUtensilOkay, CleaningDoneOkay,
                   CustomerReviewCollectOkay);
    r.Check([](const GameManager& gm, ValidationReport& report) {
        // Customers appear at the spawn points and leave on foot for the exit: each must stand on the mesh.
        auto onMesh = [&](const Ref<Transform>& point, const std::string& field) {
            // A point that is not set passes here; the chair part of the check below reports it,
            // and just for scenes that have chairs.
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
        // Entries past the needed 14 are held to the same rule: a 15th entry, at index 14, must
        // carry id 14.
        for (size_t i = 0; i < gm.menu.size(); ++i) {
            if (gm.menu[i].orderID != static_cast<int>(i)) {
                report.Error("menu[" + ToText(static_cast<int>(i)) + "] has orderID " + ToText(gm.menu[i].orderID) +
                             "; entry i must carry menu id i");
            }
        }
        // Every chair draws a template and a spawn point for its customer (a scene without chairs needs neither).
        if (!SceneHasChair(gm.world())) {
            // Leaves the whole check, so a rule that must hold in scenes without chairs too
            // belongs above this point.
            return;
        }
        if (gm.aiCharacters.empty()) {
            report.Error("aiCharacters is empty; it needs at least 1 customer template, or no customer comes");
        }
        for (size_t i = 0; i < gm.aiCharacters.size(); ++i) {
            const PrefabRef& prefab = gm.aiCharacters[i];
            // The unset case has to come first, because the next test reads through the prefab.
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

// There is no test for an earlier manager: the last one to wake is the one that instance_ holds.
void GameManager::Awake() { instance_ = Ref<GameManager>(this); }

void GameManager::Start() {
    if (Present(*this, lookScript)) {
        lookScript->LookAngles(kInitLookAngles);
    }
    // Tables earned before this start come back without the unlock lines.
    ShowUnlockedTables(false);
}

void GameManager::IncreaseThePlayerLevel() {
    // Stored before the delayed call below, since ShowUnlockedTables reads the level again when it
    // runs.
    Data::PlayerLevel(Data::PlayerLevel() + 1);
    if (UIManager* ui = UIManager::instance(); !ui) {
        Log::Warning("GameManager: no UIManager in the scene; the new level is not shown");
    } else if (Present(*ui, ui->playerLevelText)) {
        // The shown number is the stored level plus one: going from stored level 0 to 1 shows 2.
        ui->playerLevelText->text = ToText(Data::PlayerLevel() + 1);
    }
    // The method is named by a string, so renaming it means changing this text and the method
    // table in Reflect as well.
    Invoke("NowGiveUserNewTable", 1.0f);
}

void GameManager::NowGiveUserNewTable() { ShowUnlockedTables(true); }

void GameManager::ShowUnlockedTables(bool log) {
    // A saved level beyond the tables there are shows them all and reads no entry past the list.
    const int count = std::min(Data::PlayerLevel(), static_cast<int>(gameTables.size()));
    // With level 5 and 3 tables, count is 3; at level 0 the loop does not run. It starts from the
    // first table on each call, so a level-up logs a line for the earlier tables too, not just for
    // the new one.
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
    // The look angles follow the reset, so the fixed starting view is applied last.
    // CleaningDoneOkay keeps the same order.
    if (Present(*this, lookScript)) {
        lookScript->ResetPlayerPosition();
        lookScript->LookAngles(kInitLookAngles);
    }
    if (Present(*this, playerLocation)) {
        playerLocation->SetPosition(kPlayerInitPosition);
    }
}

// The panel comes as a pointer to member, so a handler can name it before it is known whether a
// UIManager exists; ui->*panel finds the field once there is one. A null return means the prompt
// has been dealt with and the caller has nothing left to do.
Seat* GameManager::SelectedSeat(Ref<GameObject> UIManager::*panel, const char* handler) {
    if (Seat* seat = aiCurrentSelectedSeat.Get()) {
        return seat;
    }
    Log::Warning(std::string("GameManager.") + handler + ": no seat is selected; the prompt closes");
    if (UIManager* ui = UIManager::instance()) {
        Switch(*ui, ui->*panel, false);
        Switch(*ui, ui->takeOrderPanel, false);
        // Movement is given back here because no seat step will run to do it.
        Switch(*ui, ui->movementUI, true);
    }
    return nullptr;
}

// The chair's counterpart of SelectedSeat. It leaves takeOrderPanel alone, and its callers return
// at once on null, before any fade, reward or change to the chair.
Chair* GameManager::SelectedChair(Ref<GameObject> UIManager::*panel, const char* handler) {
    if (Chair* chair = aiCurrentSelectedChair.Get()) {
        return chair;
    }
    Log::Warning(std::string("GameManager.") + handler + ": no chair is selected; the panel closes");
    if (UIManager* ui = UIManager::instance()) {
        Switch(*ui, ui->*panel, false);
        Switch(*ui, ui->movementUI, true);
    }
    return nullptr;
}

template <typename Step>
void GameManager::WithSelectedSeat(Ref<GameObject> UIManager::*panel, const char* handler, Step step) {
    if (Seat* seat = SelectedSeat(panel, handler)) {
        // std::invoke accepts both forms the handlers use: a lambda taking a Seat& and a pointer
        // to a Seat method.
        std::invoke(step, *seat);
        // Played whenever a seat was found, even if the step returned early, as
        // TakeCurrentSeatOrder's may.
        PlayButtonSound();
    }
}

void GameManager::TakeCurrentSeatOrder() {
    WithSelectedSeat(&UIManager::orderTakingData, "TakeCurrentSeatOrder", [this](Seat& seat) {
        // When the seat turns the order down, the station triggers, the pause button and the
        // notification stay as they were.
        if (!seat.OnTakingOrder()) {
            return;
        }
        Switch(*this, drinkTrigger, true);
        Switch(*this, cookTrigger, true);
        if (UIManager* ui = UIManager::instance()) {
            if (Present(*ui, ui->notificationText)) {
                ui->notificationText->text.clear();
            }
            Switch(*ui, ui->pauseButton, false);
            Switch(*ui, ui->notificationObject, false);
        }
    });
}

void GameManager::PreparingOkayOfCurrentSeatOrder() {
    WithSelectedSeat(&UIManager::orderPreparingData, "PreparingOkayOfCurrentSeatOrder", &Seat::OnPreparingOkay);
}

void GameManager::ServeCurrentSeatOrder() {
    // Serving names the same panel as taking an order, so that is the one closed when no seat is
    // selected.
    WithSelectedSeat(&UIManager::orderTakingData, "ServeCurrentSeatOrder", &Seat::OnServingOrder);
}

void GameManager::ServeWrongCurrentSeatOrder() {
    WithSelectedSeat(&UIManager::wrongOrderData, "ServeWrongCurrentSeatOrder", &Seat::OnServingWrongOrderOkay);
}

void GameManager::WaitForTurnCurrentSeatOrder() {
    WithSelectedSeat(&UIManager::waitForYourTurnData, "WaitForTurnCurrentSeatOrder", &Seat::OnWaitForTurnOkay);
}

void GameManager::CleanTheTableOfCurrentSeatOrder() {
    WithSelectedSeat(&UIManager::cleanDishesData, "CleanTheTableOfCurrentSeatOrder", &Seat::OnStartCleaningButton);
}

void GameManager::UserCleaningTheTableOfCurrentSeatOrder() {
    WithSelectedSeat(&UIManager::userCleaningDishesData, "UserCleaningTheTableOfCurrentSeatOrder",
                     &Seat::OnUserCleaningOkay);
}

void GameManager::CollectUtensilOkay() {
    WithSelectedSeat(&UIManager::collectUtensilData, "CollectUtensilOkay", [this](Seat& seat) {
        // The fade and the view reset come before the seat is told, and neither is required: the
        // seat still gets its call when the UIManager or lookScript is missing.
        if (UIManager* ui = UIManager::instance()) {
            ui->PlayTheFadeEffectAnim();
        }
        if (Present(*this, lookScript)) {
            lookScript->ResetPlayerPosition();
        }
        seat.OnUserCollectUtensilOkay();
    });
}

// Returns the UIManager it used, or null, so the caller can go on with the same one but must test
// it first.
UIManager* GameManager::ClosePanel(Ref<GameObject> UIManager::*panel) {
    UIManager* ui = UIManager::instance();
    if (ui != nullptr) {
        ui->PlayTheFadeEffectAnim();
        ui->EnableDOF(false);
        Switch(*ui, ui->*panel, false);
        Switch(*ui, ui->movementUI, true);
    }
    return ui;
}

void GameManager::CleaningDoneOkay() {
    Chair* chair = SelectedChair(&UIManager::cleaningDonePanel, "CleaningDoneOkay");
    if (chair == nullptr) {
        return;
    }
    UIManager* ui = ClosePanel(&UIManager::cleaningDonePanel);
    // The seat's after-meal sequence waits for this to let its customer go.
    chair->IsCleaned = true;
    // Kept as a pointer because it is needed twice: the sink's object and camera go off now, and
    // its particle goes on after the player has been moved.
    Cleaning* sink = Present(*this, cleaningTrigger) ? cleaningTrigger.Get() : nullptr;
    if (sink != nullptr) {
        sink->gameObject().SetActive(false);
        if (Present(*sink, sink->cleaningCamera)) {
            sink->cleaningCamera->gameObject().SetActive(false);
        }
    }
    if (Present(*this, lookScript)) {
        lookScript->ResetPlayerPosition();
        lookScript->LookAngles(kInitLookAngles);
    }
    if (Present(*this, playerLocation)) {
        // Set after ResetPlayerPosition, so the player ends at this spot and not where the reset
        // leaves the view.
        playerLocation->SetPosition(kAfterWashPosition);
    }
    if (sink != nullptr) {
        Switch(*sink, sink->cleanParticle, true);
    }
    if (ui != nullptr) {
        // The tap on the utensils takes this notice down again, in DirtyUtensilOnTable::CheckTap.
        Switch(*ui, ui->notificationObject, true);
        if (Present(*ui, ui->notificationText)) {
            ui->notificationText->text = "Clear dirty dishes to seat the next customer";
        }
    }
    PlayButtonSound();
}

void GameManager::CustomerReviewCollectOkay() {
    Chair* chair = SelectedChair(&UIManager::customerReviewPanel, "CustomerReviewCollectOkay");
    if (chair == nullptr) {
        return;
    }
    // This panel was opened by the tap on the dirty utensils, which also blurred the view and hid
    // the movement controls; ClosePanel undoes both.
    UIManager* ui = ClosePanel(&UIManager::customerReviewPanel);
    if (ui != nullptr) {
        Switch(*ui, ui->reticle, true);
    }
    PlayerInitLocation();
    chair->InitNewCustomer();
    chair->IsCleaning = false;
    // CleaningDoneOkay set this to true. Left so, the next customer's after-meal wait would be
    // over before any washing.
    chair->IsCleaned = false;
    if (Present(*chair, chair->currentSeat, "the seat keeps its served order")) {
        chair->currentSeat->ResetTheSeat();
    }
    // Cleared once the chair is done with. A second press then finds no chair, and SelectedChair
    // closes the panel without another customer or more XP.
    aiCurrentSelectedChair = nullptr;
    PlayButtonSound();
    // Levels past the last table still earn XP up to one level beyond them.
    if (Data::PlayerLevel() <= static_cast<int>(gameTables.size()) && ui != nullptr) {
        // With 5 tables, a stored level of 5 still earns XP and level 6 does not.
        ui->AddXP(kXPPerReview);
    }
    if (ui != nullptr && Present(*ui, ui->userCurrency)) {
        // The tip was added to the money when the utensils were tapped; here the display catches
        // up, which needs no XP to have been earned.
        ui->userCurrency->text = ToText(Data::SoftCurreny());
    }
    if (ApplovinAdManager* ads = ApplovinAdManager::Instance()) {
        // Comes last, when the chair, the selection, the XP and the money display are already up
        // to date.
        ads->ShowInterstitial();
    }
}

} // namespace bistro
