#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// The sink's scene singleton: the three dish sets, the washer and its marks, the one-dish lock, and whether the last
/// served table's dirty utensils have been collected (which decides whether a seat may take a new order). The first
/// washing of a run of the program washes the fixed set; every later one the cup set (drinks 0 to 2) or the glass
/// set (the other drinks) of the customer being served.
class CleanManager : public Component {
public:
    /// One dish of the fixed set.
    struct StaticCleanableDishes {
        /// An id for the scene's own use; the washing finds records by the dish's TapCleanID.
        int staticDishID = 0;
        /// The dirty dish, carrying its TapClean.
        Ref<GameObject> dishObject;
        /// The dish's clean model, hidden again by the reset.
        Ref<GameObject> cleanedDishObject;
        /// Washed since the last reset (run-time).
        bool isStaticDishCleaned = false;
        static void Reflect(Reflector<StaticCleanableDishes>& r);
    };
    /// One dish of the cup or glass set.
    struct DynamicCleanableDishes {
        /// An id for the scene's own use; the washing finds records by the dish's TapCleanID.
        int dishID = 0;
        /// The dirty dish, carrying its TapClean.
        Ref<GameObject> dishObject;
        /// The dish's clean model, hidden again by the reset.
        Ref<GameObject> cleanedDishObject;
        /// Washed since the last reset (run-time).
        bool isDynamicDishCleaned = false;
        static void Reflect(Reflector<DynamicCleanableDishes>& r);
    };

    /// The scene's sink (absent until its set-up step, and again once its scene is gone).
    static CleanManager* instance() { return instance_.Get(); }

    /// The washer: moves over the sink and shakes there while a dish is washed.
    Ref<Transform> dishWasher;
    /// The washing effect, on while the washer shakes.
    Ref<GameObject> dishWasherParticle;
    /// The spot in the sink a tapped dish moves to.
    Ref<Transform> sinkDirection;
    /// The washer's working spot; it shakes along world z from there.
    Ref<Transform> dishWasherPosition;
    /// The washer's home, where it returns after each dish.
    Ref<Transform> dishWasherInitPosition;
    /// The fixed set, washed at the first washing of a run of the program.
    std::vector<StaticCleanableDishes> staticCleanableDishes;
    /// The glass set, washed later when the served customer's drink id is 3 or more.
    std::vector<DynamicCleanableDishes> plateGlass;
    /// The cup set, washed later when the served customer's drink id is 2 or less.
    std::vector<DynamicCleanableDishes> plateCup;
    /// The one-dish lock: held from the tap on a dish until its washer is home again (run-time).
    bool IsCleaning = false;

    /// The last served table's dirty utensils have been collected (true at creation): a new order may be taken.
    bool IsDirtyUtensilsPicked() const { return isDirtyUtensilsPicked; }
    void IsDirtyUtensilsPicked(bool picked) { isDirtyUtensilsPicked = picked; }

    /// Publishes the sink and logs the flag's starting value.
    void Awake() override;
    /// Asks the ad manager, when there is one, for an app-open advertisement.
    void Start() override;

    /// The player reached the sink with a table to clear: shows the dirty dishes of the current set. A set with no
    /// dish to show ends the washing at once.
    void OnTheDishesToWash();
    /// The all-clean check of the current set; when it is clean, opens the cleaning-done panel (over the blur at
    /// the first washing of the run, which also ends the first-washing mode) and resets every set.
    bool IsAllDishesCleaned();
    /// Marks the dish at `id` of the current set as washed; false (with one warning naming `dish`) when the current
    /// set has no such record.
    bool MarkCleaned(const Component& dish, int id);

    /// A new run of the program starts with no sink.
    static void ResetForNewRun() { instance_ = nullptr; }

    static void Reflect(Reflector<CleanManager>& r);

private:
    /// The served customer's drink id (-1, with one warning, when no chair is being served).
    int ServedDrink() const;
    /// The current set is the cup set (else the glass set); only meaningful after the first washing.
    bool WashesCups(int drink) const { return drink <= 2; }
    /// Clears every record's washed flag and hides every clean model, in all three sets.
    void ResetTheDishes();

    /// Backing flag of IsDirtyUtensilsPicked (run-time).
    bool isDirtyUtensilsPicked = true;

    static inline Ref<CleanManager> instance_;
};

} // namespace bistro
