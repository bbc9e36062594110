#pragma once

#include "engine/core/Component.h"

namespace bistro {

/// The player's body mover. Declared so scene data can carry it; walking comes with the player rig.
class FirstPersonMovement : public Component {};

} // namespace bistro
