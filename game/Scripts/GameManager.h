#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace bistro {

class AHoverControl;
class ATouchControl;
class Chair;
class Cleaning;
class FirstPersonLook;
class FirstPersonMovement;
class PrepareOrder;
class Seat;
class ServingTray;
class UIManager;

/// The hub of the gameplay scene: the scene references the other components reach through it, the menu table, the
/// two selections of the service (the seat whose zone the player stands in, the chair being served), the prompt
/// handlers that move a seat through its service cycle, and the level-up that unlocks tables.
class GameManager : public Component {
public:
    /// One entry of the menu table; entry i carries menu id i (drinks 0..5, foods 6..13).
    struct Menu {
        int orderID = 0;
        std::string item;
        float itemPrice = 0.0f;
        float itemQuantity = 0.0f;
        /// The station object that carries the item's recipe.
        Ref<GameObject> orderData;
        static void Reflect(Reflector<Menu>& r);
    };

    /// The scene's hub (absent until its set-up step, and again once its scene is gone).
    static GameManager* instance() { return instance_.Get(); }

    Ref<Camera> mainCamera;
    Ref<FirstPersonLook> lookScript;
    Ref<FirstPersonMovement> firstPersonMovementScript;
    /// The player's rigid body (unread).
    Ref<Rigidbody> playRigidScript;
    /// Customer templates (prefab assets).
    std::vector<PrefabRef> aiCharacters;
    /// Spawn points of new customers.
    std::vector<Ref<Transform>> aiCharactersLocaitons;
    /// The exit point of leaving customers.
    Ref<Transform> aiFallBackDestination;
    /// The player's body, moved to the fixed spots.
    Ref<Transform> playerLocation;
    Ref<PrepareOrder> prepareOrderScript;
    Ref<Cleaning> cleaningTrigger;
    Ref<ServingTray> servingTrayScript;
    Ref<Transform> raycastEmitLocation;
    std::vector<Menu> menu;
    Ref<AHoverControl> hoverControl;
    Ref<ATouchControl> touchControl;
    /// Where a picked item is held.
    Ref<Transform> pickedItemLocation;
    /// The seat whose zone the player stands in; the seat prompts act on it (run-time, empty at load).
    Ref<Seat> aiCurrentSelectedSeat;
    /// The chair being served, held from the first seat-zone entry after a collected review until the next review
    /// is collected (run-time, empty at load).
    Ref<Chair> aiCurrentSelectedChair;
    Ref<GameObject> cookTrigger;
    Ref<GameObject> drinkTrigger;
    Ref<GameObject> cleanTrigger;
    /// The main-menu camera: off while playing, on in the main menu.
    Ref<GameObject> mainMenuCamera;
    /// The player object: off while the opening cutscene plays.
    Ref<GameObject> mainPlayer;
    /// The unlockable tables in unlock order: level L shows entries 0 .. min(L, count) - 1.
    std::vector<Ref<GameObject>> gameTables;

    /// Publishes the hub.
    void Awake() override;
    /// Faces the view to (180, 0) and switches on the tables the saved level has unlocked.
    void Start() override;

    /// Raises the saved level, shows it (plus one), and unlocks its tables one second of game time later.
    void IncreaseThePlayerLevel();
    /// Puts the player at the init spot facing (180, 0), with the view back on the body.
    void PlayerInitLocation();

    // Prompt handlers, bound to the buttons of the seat prompts and of the cleaning-done and review panels. Each
    // plays the button sound. A seat handler with no selected seat, or a panel handler with no selected chair, only
    // closes its own panel, gives back the movement controls and warns.
    /// Take order: the selected seat takes its order; then the drink and cook zones open and the notification and
    /// the pause button go.
    void TakeCurrentSeatOrder();
    /// Closes the order-in-preparation prompt.
    void PreparingOkayOfCurrentSeatOrder();
    /// Serves the selected seat's ready order, which starts its after-meal sequence.
    void ServeCurrentSeatOrder();
    /// Closes the wrong-order prompt.
    void ServeWrongCurrentSeatOrder();
    /// Closes the wait-for-your-turn prompt.
    void WaitForTurnCurrentSeatOrder();
    /// Starts clearing the selected seat's table: the sink zone opens and the bill is paid.
    void CleanTheTableOfCurrentSeatOrder();
    /// Closes the dishes-still-to-wash prompt and opens the sink zone again.
    void UserCleaningTheTableOfCurrentSeatOrder();
    /// Closes the collect-the-utensils prompt, with a fade and the view back on the body.
    void CollectUtensilOkay();
    /// The dishes are washed: closes the sink, marks the selected chair cleaned (its customer leaves and the
    /// utensils appear) and puts the player at the after-wash spot with the notification to clear the table.
    void CleaningDoneOkay();
    /// Collects the review: the player back at the init spot, a new customer for the selected chair, its seat
    /// reset, the selection let go, XP added, the money shown, and an interstitial asked for.
    void CustomerReviewCollectOkay();

    static void Reflect(Reflector<GameManager>& r);
    static void ResetForNewRun() { instance_ = nullptr; }

private:
    /// Switches on the tables of the current level, logging each; run by name one second after a level-up.
    void NowGiveUserNewTable();
    /// Switches on gameTables[0 .. min(level, count) - 1]; with `log`, one line per table.
    void ShowUnlockedTables(bool log);
    /// The selected seat; without one, closes the prompt's sub-panel `panel` and the prompt, shows the movement
    /// controls, warns naming `handler`, and returns null.
    Seat* SelectedSeat(Ref<GameObject> UIManager::*panel, const char* handler);
    /// The selected chair; without one, closes the panel `panel`, shows the movement controls, warns naming
    /// `handler`, and returns null.
    Chair* SelectedChair(Ref<GameObject> UIManager::*panel, const char* handler);
    /// Closes a chair panel: the fade, the depth of field off, `panel` off, the movement controls on; returns the
    /// interface (null without one).
    UIManager* ClosePanel(Ref<GameObject> UIManager::*panel);
    /// Runs `step` on the selected seat, then plays the button sound; without a seat, only as SelectedSeat.
    template <typename Step> void WithSelectedSeat(Ref<GameObject> UIManager::*panel, const char* handler, Step step);

    static inline Ref<GameManager> instance_;
};

} // namespace bistro
