/*
 * Fills the data layer's type registry with the game's component classes, from the managers and
 * the player rig to the tables, food and tap scripts. RegisterGameTypes is one flat run of
 * Types::Register calls, with no branches and no state of its own; what it leaves behind lives in
 * the registry. The long include list serves those calls, since each one names its class as a
 * template argument. A new component therefore takes two edits here: its header above and its line
 * below.
 */
#include "game/GameTypes.h"

#include "engine/data/Reflect.h"
#include "game/PlayerRig/Components/Crouch.h"
#include "game/PlayerRig/Components/FallRecovery.h"
#include "game/PlayerRig/Components/FirstPersonAudio.h"
#include "game/PlayerRig/Components/GroundCheck.h"
#include "game/PlayerRig/Components/Jump.h"
#include "game/PlayerRig/Components/Zoom.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "game/PlayerRig/FirstPersonMovement.h"
#include "game/Scripts/AHoverControl.h"
#include "game/Scripts/AIController.h"
#include "game/Scripts/APickable.h"
#include "game/Scripts/APlaceable.h"
#include "game/Scripts/APlaceableSlot.h"
#include "game/Scripts/ATouchControl.h"
#include "game/Scripts/ApplovinAdManager.h"
#include "game/Scripts/AudioManager.h"
#include "game/Scripts/CameraEventListener.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/CleanManager.h"
#include "game/Scripts/CustomerOrder.h"
#include "game/Scripts/DirtyUtensilOnTable.h"
#include "game/Scripts/FadeEffectAnimOff.h"
#include "game/Scripts/Food/Bakery.h"
#include "game/Scripts/Food/Drink.h"
#include "game/Scripts/Food/Egg.h"
#include "game/Scripts/Food/Pizza.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/KitchenManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Rewards.h"
#include "game/Scripts/Seat.h"
#include "game/Scripts/ServingTray.h"
#include "game/Scripts/Splash.h"
#include "game/Scripts/Table.h"
#include "game/Scripts/Tap/TapBakery.h"
#include "game/Scripts/Tap/TapClean.h"
#include "game/Scripts/Tap/TapDrink.h"
#include "game/Scripts/Tap/TapEgg.h"
#include "game/Scripts/Tap/TapPizza.h"
#include "game/Scripts/Triggers/Cleaning.h"
#include "game/Scripts/Triggers/Cook.h"
#include "game/Scripts/Triggers/Door.h"
#include "game/Scripts/Triggers/Pour.h"
#include "game/Scripts/UIManager.h"

namespace bistro {

// The calls return nothing that is looked at here, so this function reports no failure to its
// caller. Leaving a class out still compiles and links; the gap shows only when a scene that names
// the class is read.
void RegisterGameTypes() {
    // Scenes name types only through this registry, so a component left out here reads as an unknown type.
    Types::Register<GameManager>();
    Types::Register<UIManager>();
    Types::Register<Rewards>();
    Types::Register<AudioManager>();
    Types::Register<ApplovinAdManager>();
    Types::Register<Splash>();
    Types::Register<FadeEffectAnimOff>();
    // The player rig's parts refer to each other through Ref fields, such as the audio component's
    // references to the body mover, ground probe, jump and crouch. A rig read from a scene
    // therefore needs this whole group registered, not just the part being worked on.
    Types::Register<FirstPersonLook>();
    Types::Register<FirstPersonMovement>();
    Types::Register<FallRecovery>();
    Types::Register<GroundCheck>();
    Types::Register<Jump>();
    Types::Register<Crouch>();
    Types::Register<Zoom>();
    Types::Register<FirstPersonAudio>();
    Types::Register<AHoverControl>();
    Types::Register<ATouchControl>();
    Types::Register<APickable>();
    Types::Register<APlaceable>();
    Types::Register<APlaceableSlot>();
    // DoorTrigger comes from Triggers/Door.h, the one header here whose name differs from its
    // class.
    Types::Register<DoorTrigger>();
    Types::Register<CameraEventListener>();
    Types::Register<Seat>();
    Types::Register<PrepareOrder>();
    Types::Register<KitchenManager>();
    Types::Register<Table>();
    Types::Register<CustomerOrder>();
    Types::Register<AIController>();
    Types::Register<Chair>();
    Types::Register<DirtyUtensilOnTable>();
    Types::Register<ServingTray>();
    Types::Register<CleanManager>();
    Types::Register<Cook>();
    Types::Register<Pour>();
    Types::Register<Cleaning>();
    Types::Register<Drink>();
    Types::Register<Bakery>();
    Types::Register<Egg>();
    Types::Register<Pizza>();
    Types::Register<TapDrink>();
    Types::Register<TapBakery>();
    Types::Register<TapEgg>();
    Types::Register<TapPizza>();
    Types::Register<TapClean>();
}

} // namespace bistro
