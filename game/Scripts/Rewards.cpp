/*
 * Adds payouts to the money balance kept by Data and refreshes the money text.
 */
#include "game/Scripts/Rewards.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TextForm.h"
#include "engine/ui/Text.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/UIManager.h"

namespace bistro {
namespace {
constexpr int kRandomRewardMin = 500;
constexpr int kRandomRewardEnd = 1500; // excluded
} // namespace

void Rewards::Reflect(Reflector<Rewards>& r) { BISTRO_METHODS(r, GetReward, GetRewardRandom); }

void Rewards::GetReward(int rewardAmount) {
    // The balance changes before the interface is looked up, so the payout stands even when no
    // text can show it; the warning concerns the display alone.
    Data::SoftCurreny(Data::SoftCurreny() + static_cast<float>(rewardAmount));
    UIManager* ui = UIManager::instance();
    if (!ui || !ui->userCurrency) {
        Log::Warning("Rewards: no money text to show the balance");
        return;
    }
    ui->userCurrency->text = ToText(Data::SoftCurreny());
}

void Rewards::GetRewardRandom() { GetReward(Random::Range(kRandomRewardMin, kRandomRewardEnd)); }

} // namespace bistro
