#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"

namespace bistro {

class Transform;

/// Runs an animator controller over the objects below this one: holds the parameters, steps each layer's state
/// machine in the animation phase on game time (standing still at a time scale of 0), loops each state's clip and
/// cross-fades between states. Clip paths are relative to this object; it never moves this object itself (no root
/// motion). A disabled animator, or one on an inactive object, neither steps nor poses.
class Animator final : public Component {
public:
    /// The shared controller asset.
    AssetRef<AnimatorController> controller;

    /// Joins the animation phase.
    void OnEnable() override;

    /// Sets a bool parameter; an unknown name (or one of another type) warns once per name and does nothing.
    void SetBool(std::string_view name, bool value);
    /// Sets an int parameter; an unknown name warns once per name.
    void SetInteger(std::string_view name, int value);
    /// Sets a float parameter; an unknown name warns once per name.
    void SetFloat(std::string_view name, float value);
    /// Sets a trigger: it stays set until a transition testing it fires, or ResetTrigger.
    void SetTrigger(std::string_view name);
    /// Clears a trigger.
    void ResetTrigger(std::string_view name);
    /// A bool parameter's value; false (with one warning per name) for an unknown name.
    bool GetBool(std::string_view name) const;
    /// An int parameter's value; 0 (with one warning per name) for an unknown name.
    int GetInteger(std::string_view name) const;
    /// A float parameter's value; 0 (with one warning per name) for an unknown name.
    float GetFloat(std::string_view name) const;

    /// The state a layer plays (the incoming one during a cross-fade); "" without a controller or such a layer.
    std::string_view CurrentStateName(int layer = 0) const;
    /// The layer is cross-fading between two states.
    bool IsInTransition(int layer = 0) const;
    /// Game seconds the layer's current state has played, scaled by its speed (not wrapped by its clip).
    float CurrentStateTime(int layer = 0) const;

    static void Reflect(Reflector<Animator>& r);

private:
    friend class AnimSystem;

    /// A transform some clip of the controller animates, with its pose when the animator bound it.
    struct Bound {
        Ref<Transform> target;
        /// The bind-time pose: what a channel returns to when no state drives it.
        Vec3 restPosition;
        /// The bind-time angles, for the axes a clip leaves alone on a rotation it drives.
        Vec3 restEuler;
        Quat restRotation;
        Vec3 restScale;
        bool writes[3] = {}; ///< localPosition, rotation, localScale: some clip animates the channel
    };
    /// The curves one state's clip plays on one bound transform.
    struct Track {
        size_t bound = 0;
        const AnimationCurve* curves[3][3] = {}; ///< [localPosition, localEulerAngles, localScale][x, y, z]
    };
    /// One bound transform's local position, rotation and scale, as the layers build it up.
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    /// Where one layer's state machine stands.
    struct LayerRun {
        int current = 0;           ///< the state playing (the incoming one during a cross-fade)
        double currentTime = 0.0;  ///< its clip seconds, speed applied, not wrapped
        int previous = -1;         ///< the outgoing state during a cross-fade
        double previousTime = 0.0; ///< the outgoing state's clip seconds
        float fade = 0.0f;         ///< seconds into the cross-fade
        float duration = 0.0f;     ///< of the cross-fade under way
    };

    /// Matches the parameters and layers to the controller (again when the field was reassigned); false without one.
    bool Ready() const;
    /// Resets the parameters to their defaults and each layer to its default state.
    void Prepare() const;
    /// The parameter of this name and type, or -1 after warning once for the name.
    int Parameter(std::string_view name, AnimatorParameterType type) const;
    /// Finds the transforms the controller's clips drive and records their rest pose; warns about missing ones.
    void Bind();
    /// The animation phase: steps the state machines and poses the model; false once disabled.
    bool AnimStep();
    /// Advances a layer's clips and cross-fade by `dt` game seconds, then takes its first matching transition.
    void StepLayer(size_t index, float dt);
    /// The condition holds on the current parameter values.
    bool Holds(const AnimatorCondition& c) const;
    /// Overwrites, in `pose`, the channels that a state's clip animates, sampled at `time` (wrapped to the clip).
    void ApplyState(size_t layer, int state, double time, std::vector<Pose>& pose) const;

    mutable const AnimatorController* preparedFor_ = nullptr; ///< the controller values_ and layers_ belong to
    mutable std::vector<float> values_;    ///< per parameter: floats as themselves, ints whole, bools and triggers 0/1
    mutable std::vector<LayerRun> layers_; ///< per controller layer
    mutable std::vector<std::string> warned_;      ///< names already warned about
    const AnimatorController* boundFor_ = nullptr; ///< the controller bound_ and tracks_ were built for
    std::vector<Bound> bound_;
    std::vector<std::vector<std::vector<Track>>> tracks_; ///< [layer][state]
    std::vector<Pose> pose_, lower_, outgoing_;           ///< scratch, kept to spare allocations per frame
    double lastTime_ = 0.0;                               ///< game time at the last step (or enable)
    bool scheduled_ = false;                              ///< listed with the animation system
};

} // namespace bistro
