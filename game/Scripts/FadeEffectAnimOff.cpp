/*
 * Switches off the object it sits on when called.
 */
#include "game/Scripts/FadeEffectAnimOff.h"

#include "engine/core/GameObject.h"

namespace bistro {

void FadeEffectAnimOff::DisableSelf() { gameObject().SetActive(false); }

} // namespace bistro
