#pragma once

#include "engine/core/Ref.h"
#include "engine/data/Binding.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace bistro {

/// An on/off box. A click flips it when interactable; code sets it with SetIsOn. Its check mark graphic (optional)
/// is enabled exactly while it is on.
class Toggle final : public Selectable {
public:
    /// The check mark shown while on.
    Ref<Graphic> graphic;
    /// Called with the new state each time it changes (by a click or SetIsOn); a parameterless handler may bind too.
    Bindings<bool> onValueChanged;

    /// The state (scene field "isOn").
    bool isOn() const { return isOn_; }
    /// Sets the state; a change calls onValueChanged.
    void SetIsOn(bool on);
    /// Sets the state without calling onValueChanged.
    void SetIsOnWithoutNotify(bool on);

    /// Shows the check mark for the loaded state.
    void Awake() override;
    /// Flips the state.
    void OnPointerClick(const PointerEvent& event) override;

    static void Reflect(Reflector<Toggle>& r);

private:
    void ShowGraphic();
    bool isOn_ = false;
};

} // namespace bistro
