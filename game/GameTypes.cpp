#include "game/GameTypes.h"

#include "engine/data/Reflect.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "game/PlayerRig/FirstPersonMovement.h"
#include "game/Scripts/AHoverControl.h"
#include "game/Scripts/AIController.h"
#include "game/Scripts/ATouchControl.h"
#include "game/Scripts/AudioManager.h"
#include "game/Scripts/FadeEffectAnimOff.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/KitchenManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Rewards.h"
#include "game/Scripts/ServingTray.h"
#include "game/Scripts/Splash.h"
#include "game/Scripts/Triggers/Cleaning.h"
#include "game/Scripts/UIManager.h"

namespace bistro {

void RegisterGameTypes() {
    // Scenes name types only through this registry, so a component left out here reads as an unknown type.
    Types::Register<GameManager>();
    Types::Register<UIManager>();
    Types::Register<Rewards>();
    Types::Register<AudioManager>();
    Types::Register<Splash>();
    Types::Register<FadeEffectAnimOff>();
    Types::Register<FirstPersonLook>();
    // Declared here with the fields others use; their behaviour comes with the parts of the game that build them.
    Types::Register<FirstPersonMovement>();
    Types::Register<PrepareOrder>();
    Types::Register<AIController>();
    Types::Register<KitchenManager>();
    Types::Register<Cleaning>();
    Types::Register<ServingTray>();
    Types::Register<AHoverControl>();
    Types::Register<ATouchControl>();
}

} // namespace bistro
