#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// A depth-of-field effect: while active, a drawing backend blurs what lies away from the focus distance.
struct DepthOfField {
    /// The effect's switch (UIManager.EnableDOF flips it).
    bool active = true;
    /// Metres from the camera that stay sharp.
    float focusDistance = 10.0f;
    /// The lens's f-number: lower blurs more.
    float aperture = 5.6f;
    /// Millimetres.
    float focalLength = 50.0f;

    static void Reflect(Reflector<DepthOfField>& r) { BISTRO_FIELDS(r, active, focusDistance, aperture, focalLength); }
};

/// The effects a volume applies. A profile holds an effect when its list has an entry (at most one each):
/// {"depthOfField": [{"active": false, "focusDistance": 0.5}]}; an empty list means the profile lacks it.
struct VolumeProfile {
    /// The depth-of-field effect, when the list has an entry.
    std::vector<DepthOfField> depthOfField;

    static void Reflect(Reflector<VolumeProfile>& r) { BISTRO_FIELDS(r, depthOfField); }
};

/// A post-processing volume: a global one applies its profile to every camera's view, a local one only inside its
/// object's colliders. A model only: a drawing backend reads the enabled volumes and their effects.
class Volume final : public Component {
public:
    /// Applies everywhere (a local volume only inside its colliders).
    bool isGlobal = true;
    /// Blend weight of the profile, 0..1.
    float weight = 1.0f;
    /// Among overlapping volumes the higher one wins.
    float priority = 0.0f;
    /// The effects applied.
    VolumeProfile profile;

    /// The profile's depth-of-field effect, or null when the profile has none.
    DepthOfField* TryGetDepthOfField() {
        return profile.depthOfField.empty() ? nullptr : &profile.depthOfField.front();
    }

    /// Lists the volume for drawing.
    void OnEnable() override;
    /// Takes it off the list.
    void OnDisable() override;

    static void Reflect(Reflector<Volume>& r);
};

} // namespace bistro
