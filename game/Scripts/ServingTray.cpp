/*
 * Shows an order on the tray by switching on the two objects whose list positions equal the drink
 * and food menu ids; the data check reports short lists and unset entries, which the setter also
 * tolerates at run time.
 */
#include "game/Scripts/ServingTray.h"

#include "engine/core/Log.h"
#include "engine/core/TextForm.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"

namespace bistro {
namespace {
constexpr size_t kMenuIds = 14;
// Once-only warning slot, past the slots the field table uses for missing references.
constexpr unsigned kNoticeShortTray = 48;
} // namespace

void ServingTray::Reflect(Reflector<ServingTray>& r) {
    BISTRO_FIELDS(r, servingTrayDrink);
    r.Check([](const ServingTray& tray, ValidationReport& report) {
        // Extra entries pass, since ids index from the front.
        if (tray.servingTrayDrink.size() < kMenuIds) {
            report.Error("servingTrayDrink has " + ToText(static_cast<int>(tray.servingTrayDrink.size())) +
                         " entries; it needs 14, one per menu id");
        }
        for (size_t i = 0; i < tray.servingTrayDrink.size(); ++i) {
            if (!tray.servingTrayDrink[i]) {
                report.Error("servingTrayDrink[" + ToText(static_cast<int>(i)) + "] is not set");
            }
        }
    });
}

void ServingTray::SetTheServingTrayItem(int drinkOrder, int foodOrder) {
    const int count = static_cast<int>(servingTrayDrink.size());
    // The range test runs first so that valid calls leave the once-only notice unused. With 10
    // entries, drink 2 and food 12, the warning names 12; if both are out of range, it names the
    // drink.
    if ((drinkOrder < 0 || drinkOrder >= count || foodOrder < 0 || foodOrder >= count) &&
        FirstNotice(kNoticeShortTray)) {
        Log::Warning("ServingTray '" + gameObject().name() + "': servingTrayDrink has " + ToText(count) +
                     " entries, none for menu id " +
                     ToText(drinkOrder >= 0 && drinkOrder < count ? foodOrder : drinkOrder) +
                     "; that item is not shown");
    }
    // Visiting every entry also hides the previous order's items; an out-of-range id matches no
    // index.
    for (int i = 0; i < count; ++i) {
        const Ref<GameObject>& item = servingTrayDrink[static_cast<size_t>(i)];
        if (GameObject* object = item.Get()) {
            object->SetActive(i == drinkOrder || i == foodOrder);
        } else if (i == drinkOrder || i == foodOrder) {
            PresentAt(*this, servingTrayDrink, static_cast<size_t>(i), "that item is not shown");
        }
    }
}

} // namespace bistro
