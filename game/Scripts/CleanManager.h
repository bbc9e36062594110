#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace bistro {

/// The sink's scene singleton. For now it holds the one piece of the washing state the dining room reads: whether
/// the last served table's dirty utensils have been collected, which decides whether a seat may take a new order.
class CleanManager : public Component {
public:
    /// The scene's sink (absent until its set-up step, and again once its scene is gone).
    static CleanManager* instance() { return instance_.Get(); }

    /// The last served table's dirty utensils have been collected (true at creation): a new order may be taken.
    bool IsDirtyUtensilsPicked() const { return isDirtyUtensilsPicked; }
    void IsDirtyUtensilsPicked(bool picked) { isDirtyUtensilsPicked = picked; }

    /// Publishes the sink and logs the flag's starting value.
    void Awake() override;

    /// The player reached the sink with a table to clear: shows the dishes to wash.
    void OnTheDishesToWash();

    /// A new run of the program starts with no sink.
    static void ResetForNewRun() { instance_ = nullptr; }

private:
    /// Backing flag of IsDirtyUtensilsPicked (run-time).
    bool isDirtyUtensilsPicked = true;

    static inline Ref<CleanManager> instance_;
};

} // namespace bistro
