#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// The daily-reward panel's payouts, bound to its buttons: each adds to the money balance at once and shows the new
/// balance; nothing limits how often they pay. It belongs in the gameplay scene, whose interface shows the balance.
class Rewards : public Component {
public:
    /// Adds `rewardAmount` (the binding's argument; 0 and negative amounts too) to the balance and shows it.
    void GetReward(int rewardAmount);
    /// Pays a random amount from 500 to 1499 as GetReward does.
    void GetRewardRandom();

    static void Reflect(Reflector<Rewards>& r);
};

} // namespace bistro
