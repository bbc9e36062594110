/*
 * Runs the dish washing at the sink: it shows a set of dirty dishes, records which are washed, and
 * closes the washing once the whole set is done. Data::IsFirstTimeInGame selects the set: at 0 the
 * fixed set, afterwards cups or glasses by the drink of the chair selected in GameManager.
 * Showing, marking and checking each work out the set anew, so that chair and its order must stay
 * the same until the washing is complete. Completion opens the panel and clears the records for
 * the next washing.
 */
#include "game/Scripts/CleanManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/TextForm.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "game/Scripts/ApplovinAdManager.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/Seat.h"
#include "game/Scripts/Tap/TapClean.h"
#include "game/Scripts/UIManager.h"

namespace bistro {
namespace {

// The highest drink id of the menu; an order naming another drink never completes a washing.
constexpr int kLastDrink = 5;
// Once-only warning slots, past the field table's.
enum Notice : unsigned { kNoticeNoChair = 40, kNoticeNoDish = 41, kNoticeBadId = 42 };

// These two overloads hide the different flag names of the record types, so that the templates
// below can serve both.
bool& Washed(CleanManager::StaticCleanableDishes& dish) { return dish.isStaticDishCleaned; }
bool& Washed(CleanManager::DynamicCleanableDishes& dish) { return dish.isDynamicDishCleaned; }

// An empty set counts as washed, which lets a washing with no records complete.
template <class D> bool AllWashed(std::vector<D>& set) {
    for (D& dish : set) {
        if (!Washed(dish)) {
            return false;
        }
    }
    return true;
}

// Only the flag and the clean model are reset; the dirty dish object is left as it is until
// ShowSet switches it on.
template <class D> void ResetSet(std::vector<D>& set) {
    for (D& dish : set) {
        Washed(dish) = false;
        if (GameObject* clean = dish.cleanedDishObject.Get()) {
            clean->SetActive(false);
        }
    }
}

// Switches on the set's dirty dishes; the number shown. A record without its dish can never be washed, so it counts
// as washed (one warning), and the set can still be completed.
template <class D> int ShowSet(const CleanManager& sink, std::vector<D>& set, const char* field) {
    int shown = 0;
    for (size_t i = 0; i < set.size(); ++i) {
        if (GameObject* dish = set[i].dishObject.Get()) {
            dish->SetActive(true);
            ++shown;
            continue;
        }
        // The reset clears this mark too, so it is set again at each showing. With records 0 and 1
        // where only 0 has a dish, 1 is marked here and washing 0 completes the set.
        Washed(set[i]) = true;
        if (sink.FirstNotice(kNoticeNoDish)) {
            Log::Warning("CleanManager '" + sink.gameObject().name() + "': " + field + "[" +
                         ToText(static_cast<int>(i)) + "].dishObject is not set; that dish counts as washed");
        }
    }
    return shown;
}

// The id is used directly as the record's index. For a set of 3 dishes, 0 to 2 are accepted, while
// -1 and 3 change nothing and return false. The sign is tested before the cast because a negative
// int would turn into a huge size_t.
template <class D> bool MarkIn(std::vector<D>& set, const char* field, const Component& dish, int id) {
    if (id >= 0 && static_cast<size_t>(id) < set.size()) {
        Washed(set[static_cast<size_t>(id)]) = true;
        return true;
    }
    if (dish.FirstNotice(kNoticeBadId)) {
        Log::Warning("TapClean '" + dish.gameObject().name() + "': TapCleanID " + ToText(id) + " is past " + field +
                     " (" + ToText(static_cast<int>(set.size())) + " dishes); the dish is not marked washed");
    }
    return false;
}

// Checks the links that washing by index relies on. The first two errors skip to the next record,
// since the later tests need both the dish and its TapClean.
template <class D> void CheckSetData(const std::vector<D>& set, const std::string& field, ValidationReport& report) {
    for (size_t i = 0; i < set.size(); ++i) {
        const std::string at = field + "[" + ToText(static_cast<int>(i)) + "]";
        const GameObject* dish = set[i].dishObject.Get();
        if (dish == nullptr) {
            report.Error(at + ".dishObject is not set; that dish can never be washed");
            continue;
        }
        const TapClean* tap = dish->GetComponent<TapClean>();
        if (tap == nullptr) {
            report.Error(at + ".dishObject '" + dish->name() + "' has no TapClean; it cannot be tapped");
            continue;
        }
        // If the dish of record 2 carried TapCleanID 1, washing it would mark record 1, and record
        // 2 would stay unwashed.
        if (tap->TapCleanID != static_cast<int>(i)) {
            report.Error(at + ".dishObject '" + dish->name() + "' has TapCleanID " + ToText(tap->TapCleanID) +
                         "; it must be its index " + ToText(static_cast<int>(i)));
        }
        if (tap->tapItemType != TapCleanItemType::dirtUtensil) {
            report.Error(at + ".dishObject '" + dish->name() + "' is not a dirtUtensil; a tap never washes it");
        }
        if (tap->cleanUtensilModel.Get() != set[i].cleanedDishObject.Get()) {
            report.Error(at + ".dishObject '" + dish->name() +
                         "': its cleanUtensilModel is not the record's cleanedDishObject; the reset leaves it shown");
        }
    }
}

} // namespace

// The static reference could otherwise carry over from one run to the next within the same
// process.
BISTRO_ON_NEW_RUN([] { CleanManager::ResetForNewRun(); });

void CleanManager::StaticCleanableDishes::Reflect(Reflector<StaticCleanableDishes>& r) {
    BISTRO_FIELDS(r, staticDishID, dishObject, cleanedDishObject, isStaticDishCleaned);
}

void CleanManager::DynamicCleanableDishes::Reflect(Reflector<DynamicCleanableDishes>& r) {
    BISTRO_FIELDS(r, dishID, dishObject, cleanedDishObject, isDynamicDishCleaned);
}

void CleanManager::Reflect(Reflector<CleanManager>& r) {
    BISTRO_FIELDS(r, dishWasher, dishWasherParticle, sinkDirection, dishWasherPosition, dishWasherInitPosition,
                  staticCleanableDishes, plateGlass, plateCup);
    r.Check([](const CleanManager& sink, ValidationReport& report) {
        CheckSet(sink, sink.dishWasher, report, "no washer moves over the dishes");
        CheckSet(sink, sink.dishWasherParticle, report);
        CheckSet(sink, sink.sinkDirection, report, "tapped dishes stay where they are");
        CheckSet(sink, sink.dishWasherPosition, report, "the washer does not move");
        CheckSet(sink, sink.dishWasherInitPosition, report, "the washer does not go home");
        CheckSetData(sink.staticCleanableDishes, "staticCleanableDishes", report);
        CheckSetData(sink.plateGlass, "plateGlass", report);
        CheckSetData(sink.plateCup, "plateCup", report);
    });
}

void CleanManager::Awake() {
    // The latest sink to be set up takes over the reference, so a newly loaded scene's sink
    // replaces the earlier one.
    instance_ = Ref<CleanManager>(this);
    Log::Info("Initial IsDirtyUtensilsPicked = " + ToText(isDirtyUtensilsPicked));
}

void CleanManager::Start() {
    if (ApplovinAdManager* ads = ApplovinAdManager::Instance()) {
        ads->ShowAppOpenAdIfReady();
    }
}

// Follows GameManager, selected chair, seat and drink, and stops at the first link that is absent.
// The callers treat a negative result as having no set to work on.
int CleanManager::ServedDrink() const {
    const GameManager* gm = GameManager::instance();
    const Chair* chair = gm != nullptr ? gm->aiCurrentSelectedChair.Get() : nullptr;
    const Seat* seat = chair != nullptr ? chair->currentSeat.Get() : nullptr;
    if (seat != nullptr) {
        return seat->CustomerDrink();
    }
    if (FirstNotice(kNoticeNoChair)) {
        Log::Warning("CleanManager '" + gameObject().name() +
                     "': no chair is being served, so no cup or glass set can be chosen");
    }
    return -1;
}

void CleanManager::OnTheDishesToWash() {
    int shown = 0;
    if (Data::IsFirstTimeInGame == 0) {
        shown = ShowSet(*this, staticCleanableDishes, "staticCleanableDishes");
    } else {
        const int drink = ServedDrink();
        if (drink < 0) {
            return;
        }
        shown = WashesCups(drink) ? ShowSet(*this, plateCup, "plateCup") : ShowSet(*this, plateGlass, "plateGlass");
    }
    // Nothing to tap would leave the player at the sink for good.
    if (shown == 0) {
        // The check succeeds here for the fixed set because ShowSet has marked each record without
        // a dish, or because the set is empty.
        IsAllDishesCleaned();
    }
}

// The UI is optional: without a UIManager or a panel the washing still completes and the records
// are still reset.
bool CleanManager::IsAllDishesCleaned() {
    UIManager* ui = UIManager::instance();
    if (Data::IsFirstTimeInGame != 0) {
        const int drink = ServedDrink();
        // Drinks 0 to 2 go on to check the cups and 3 to 5 the glasses; -1 or 6 leaves before
        // either set is looked at.
        if (drink < 0 || drink > kLastDrink) {
            return false;
        }
        if (!(WashesCups(drink) ? AllWashed(plateCup) : AllWashed(plateGlass))) {
            return false;
        }
        if (ui != nullptr && Present(*ui, ui->cleaningDonePanel)) {
            ui->cleaningDonePanel->SetActive(true);
        }
        // With the flags cleared, a repeated call no longer finds a set that has records complete,
        // so the panel is not opened twice for one washing.
        ResetTheDishes();
        return true;
    }
    if (!AllWashed(staticCleanableDishes)) {
        return false;
    }
    if (ui != nullptr) {
        ui->EnableDOF(true);
        if (Present(*ui, ui->cleaningDonePanel)) {
            ui->cleaningDonePanel->SetActive(true);
        }
    }
    // The mode changes only after the whole fixed set is washed. Changing it earlier would send
    // the marks of the remaining fixed dishes to the cup or glass set.
    Data::IsFirstTimeInGame = 1;
    ResetTheDishes();
    return true;
}

// Only records the mark; the caller has to run IsAllDishesCleaned to find out whether the washing
// is over.
bool CleanManager::MarkCleaned(const Component& dish, int id) {
    if (Data::IsFirstTimeInGame == 0) {
        return MarkIn(staticCleanableDishes, "staticCleanableDishes", dish, id);
    }
    const int drink = ServedDrink();
    if (drink < 0) {
        return false;
    }
    return WashesCups(drink) ? MarkIn(plateCup, "plateCup", dish, id) : MarkIn(plateGlass, "plateGlass", dish, id);
}

// Resets the sets that were not in use as well, so the next washing starts with cleared flags
// whichever set it picks.
void CleanManager::ResetTheDishes() {
    ResetSet(staticCleanableDishes);
    ResetSet(plateGlass);
    ResetSet(plateCup);
}

} // namespace bistro
