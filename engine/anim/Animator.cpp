/*
 * Runs layered state machines over a transform hierarchy and writes the blended result once per
 * step. Setters change parameter values at once, while clip times, fades and transforms advance
 * only in AnimStep, which steps the layers first and then builds the pose from the bottom layer
 * up. Ready rebuilds the parameter values and layer states on any use after a change of
 * controller, so parameters can be set before the first step; AnimStep rebuilds the transform
 * bindings itself. All layers read the same parameter values, so a trigger used up by one layer is
 * gone for the layers after it.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Validation.h"

namespace bistro {
namespace {

std::string_view TypeName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "a float";
    case AnimatorParameterType::Int:
        return "an int";
    case AnimatorParameterType::Bool:
        return "a bool";
    case AnimatorParameterType::Trigger:
        return "a trigger";
    }
    return "";
}

/// Overwrites the animated axes of `value`; false when the clip animates none of them.
bool Override(const AnimationCurve* const (&curves)[3], float t, Vec3& value) {
    // Axes without a curve keep what the caller put in `value`: with (1, 2, 3) coming in and only
    // y keyed, at 5, the result is (1, 5, 3).
    bool any = false;
    float* axes[3] = {&value.x, &value.y, &value.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (curves[axis]) {
            *axes[axis] = curves[axis]->Evaluate(t);
            any = true;
        }
    }
    return any;
}

/// The clips of a controller, each once.
std::vector<const AnimationClip*> ClipsOf(const AnimatorController& c) {
    std::vector<const AnimationClip*> clips;
    for (const AnimatorLayer& layer : c.layers) {
        for (const AnimatorState& state : layer.states) {
            if (state.clip && std::find(clips.begin(), clips.end(), state.clip.get()) == clips.end()) {
                clips.push_back(state.clip.get());
            }
        }
    }
    return clips;
}

} // namespace

void Animator::OnEnable() {
    // Time spent switched off does not count: the states carry on from where they stood.
    lastTime_ = world().time.time;
    // The flag stays set until AnimStep sees the animator disabled, so switching it off and on
    // between two steps does not list it twice.
    if (!scheduled_) {
        scheduled_ = true;
        world().System<AnimSystem>().Schedule(*this);
    }
}

// Compares addresses, so only a different controller starts afresh; assigning the same one again
// keeps parameters and states. With no controller both pointers end up null.
bool Animator::Ready() const {
    if (controller.get() != preparedFor_) {
        Prepare();
    }
    return preparedFor_ != nullptr;
}

// Const over mutable members, so that the getters can trigger it too. The transform bindings are
// left alone; AnimStep notices through `boundFor_` that they are stale.
void Animator::Prepare() const {
    preparedFor_ = controller.get();
    values_.clear();
    layers_.clear();
    if (!preparedFor_) {
        return;
    }
    for (const AnimatorParameter& p : preparedFor_->parameters) {
        values_.push_back(p.defaultValue);
    }
    for (const AnimatorLayer& layer : preparedFor_->layers) {
        LayerRun run;
        run.current = layer.defaultState;
        layers_.push_back(run);
    }
}

int Animator::Parameter(std::string_view name, AnimatorParameterType type) const {
    int index = -1;
    std::string problem;
    if (!Ready()) {
        problem = "no controller, parameter '" + std::string(name) + "' ignored";
    } else if ((index = preparedFor_->FindParameter(name)) < 0) {
        problem = "no parameter '" + std::string(name) + "' in " + preparedFor_->file;
    } else if (const AnimatorParameterType actual = preparedFor_->parameters[static_cast<size_t>(index)].type;
               actual != type) {
        problem = "parameter '" + std::string(name) + "' is " + std::string(TypeName(actual)) + ", not " +
                  std::string(TypeName(type));
        index = -1;
    }
    // The list is keyed by name alone and survives a change of controller, so a name warns once
    // per animator whatever the problem was.
    if (index < 0 && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Log::Warning(ClipPlayback::Describe(*this) + ": " + problem);
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Parameter(name, AnimatorParameterType::Bool); i >= 0) {
        values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
    }
}

void Animator::SetInteger(std::string_view name, int value) {
    if (const int i = Parameter(name, AnimatorParameterType::Int); i >= 0) {
        values_[static_cast<size_t>(i)] = static_cast<float>(value);
    }
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = Parameter(name, AnimatorParameterType::Float); i >= 0) {
        values_[static_cast<size_t>(i)] = value;
    }
}

void Animator::SetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) {
        values_[static_cast<size_t>(i)] = 1.0f;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) {
        values_[static_cast<size_t>(i)] = 0.0f;
    }
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[static_cast<size_t>(i)] != 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Int);
    return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Float);
    return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}

std::string_view Animator::CurrentStateName(int layer) const {
    if (!Ready() || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) {
        return {};
    }
    const auto l = static_cast<size_t>(layer);
    // The view points into the controller's own state name, so it is valid only as long as that
    // controller.
    return preparedFor_->layers[l].states[static_cast<size_t>(layers_[l].current)].name;
}

bool Animator::IsInTransition(int layer) const {
    return Ready() && layer >= 0 && static_cast<size_t>(layer) < layers_.size() &&
           layers_[static_cast<size_t>(layer)].previous >= 0;
}

float Animator::CurrentStateTime(int layer) const {
    if (!Ready() || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) {
        return 0.0f;
    }
    return static_cast<float>(layers_[static_cast<size_t>(layer)].currentTime);
}

// Runs before the first layer step with a controller, so the rest pose is what the transforms hold
// before this controller writes anything.
void Animator::Bind() {
    boundFor_ = preparedFor_;
    bound_.clear();
    tracks_.clear();
    for (const AnimationClip* clip : ClipsOf(*boundFor_)) {
        for (const std::string& problem : ClipPlayback::Problems(gameObject(), *clip)) {
            Log::Warning(ClipPlayback::Describe(*this) + ": " + problem + " (skipped)");
        }
    }
    for (const AnimatorLayer& layer : boundFor_->layers) {
        auto& layerTracks = tracks_.emplace_back();
        for (const AnimatorState& state : layer.states) {
            // Added before the clip is checked, so a state without a clip still has an empty entry
            // and `tracks_[layer][state]` matches the controller's indices.
            auto& stateTracks = layerTracks.emplace_back();
            if (!state.clip) {
                continue;
            }
            for (const ClipCurve& c : state.clip->curves) {
                Transform* target = transform().Find(c.path);
                if (!target) {
                    continue;
                }
                // Several curves, states or layers may drive one transform; they share one entry
                // and so one rest pose.
                auto b = std::find_if(bound_.begin(), bound_.end(), [&](const Bound& x) { return x.target == target; });
                if (b == bound_.end()) {
                    Bound fresh;
                    fresh.target = Ref<Transform>(target);
                    fresh.restPosition = target->localPosition();
                    fresh.restRotation = target->localRotation();
                    fresh.restEuler = target->localEulerAngles();
                    fresh.restScale = target->localScale();
                    b = bound_.insert(bound_.end(), fresh);
                }
                const auto index = static_cast<size_t>(b - bound_.begin());
                auto track = std::find_if(stateTracks.begin(), stateTracks.end(),
                                          [&](const Track& t) { return t.bound == index; });
                if (track == stateTracks.end()) {
                    track = stateTracks.insert(stateTracks.end(), Track{index, {}});
                }
                // The channel's numeric value picks the slot: position 0, angles 1, scale 2. The
                // controller's loader refuses clips with component-field curves, which keeps this
                // index below 3 and the element within 0 to 2. If two curves name the same axis,
                // the later one wins.
                const int channel = static_cast<int>(c.target.channel);
                track->curves[channel][c.target.element] = &c.curve;
                b->writes[channel] = true;
            }
        }
    }
}

// Bools and triggers are stored as exactly 0 or 1 and ints as whole floats, which suits the exact
// comparisons. The loader gives float parameters only Greater and Less.
bool Animator::Holds(const AnimatorCondition& c) const {
    const float v = values_[static_cast<size_t>(c.parameter)];
    switch (c.mode) {
    case AnimatorCondition::Mode::Equals:
        return v == c.threshold;
    case AnimatorCondition::Mode::NotEqual:
        return v != c.threshold;
    case AnimatorCondition::Mode::Greater:
        return v > c.threshold;
    case AnimatorCondition::Mode::Less:
        return v < c.threshold;
    case AnimatorCondition::Mode::Set:
        return v != 0.0f;
    }
    return false;
}

// List order sets the priority, and one transition at most is taken per call, so a chain of
// instant ones advances one state per step.
void Animator::StepLayer(size_t index, float dt) {
    const AnimatorLayer& layer = preparedFor_->layers[index];
    LayerRun& run = layers_[index];
    const auto speed = [&](int state) { return static_cast<double>(layer.states[static_cast<size_t>(state)].speed); };
    // Speed scales clip time but not the fade below: at speed 2, a `dt` of 0.1 moves the clip by
    // 0.2 and the fade by 0.1.
    run.currentTime += dt * speed(run.current);
    if (run.previous >= 0) {
        run.previousTime += dt * speed(run.previous);
        run.fade += dt;
        // Ending the fade at equality keeps the ratio fade / duration in AnimStep below 1. With a
        // duration of 0.5 and steps of 0.25, the second step ends it and goes on to look for a
        // transition.
        if (run.fade >= run.duration) {
            run.previous = -1;
        }
    }
    // A cross-fade runs to its end before the layer looks for the next transition.
    if (run.previous >= 0) {
        return;
    }
    for (const AnimatorTransition& t : layer.transitions) {
        // An any-state transition is skipped in the state it leads to; otherwise a bool that stays
        // true would restart that state again and again.
        const bool from = t.from == run.current || (t.from == AnimatorTransition::kAnyState && t.to != run.current);
        if (!from || !std::all_of(t.conditions.begin(), t.conditions.end(),
                                  [&](const AnimatorCondition& c) { return Holds(c); })) {
            continue;
        }
        // Only the triggers tested by the transition taken are used up. One set during a
        // cross-fade stays set and can fire once the fade ends.
        for (const AnimatorCondition& c : t.conditions) {
            if (c.mode == AnimatorCondition::Mode::Set) {
                values_[static_cast<size_t>(c.parameter)] = 0.0f;
            }
        }
        // A zero duration leaves `previous` at -1, so the switch is immediate and AnimStep does
        // not divide by zero.
        if (t.duration > 0.0f) {
            run.previous = run.current;
            run.previousTime = run.currentTime;
            run.fade = 0.0f;
            run.duration = t.duration;
        }
        run.current = t.to;
        run.currentTime = 0.0;
        return;
    }
}

void Animator::ApplyState(size_t layer, int state, double time, std::vector<Pose>& pose) const {
    const AnimationClip* clip = preparedFor_->layers[layer].states[static_cast<size_t>(state)].clip.get();
    if (!clip) {
        return;
    }
    const double length = clip->length;
    // The clip loops here whatever its wrap mode. With a length of 2, a time of 2.5 samples 0.5; a
    // time of -0.5, reached by a negative speed, stays -0.5 after fmod and becomes 1.5 below.
    double wrapped = length > 0.0 ? std::fmod(time, length) : 0.0;
    if (wrapped < 0.0) {
        wrapped += length;
    }
    const auto t = static_cast<float>(wrapped);
    for (const Track& track : tracks_[layer][static_cast<size_t>(state)]) {
        const Bound& b = bound_[track.bound];
        Pose& p = pose[track.bound];
        // Axes without a curve come from the rest pose, not from the layers below, so keying one
        // axis replaces the whole channel.
        Vec3 v = b.restPosition;
        if (Override(track.curves[0], t, v)) {
            p.position = v;
        }
        v = b.restEuler;
        if (Override(track.curves[1], t, v)) {
            p.rotation = Quat::Euler(v);
        }
        v = b.restScale;
        if (Override(track.curves[2], t, v)) {
            p.scale = v;
        }
    }
}

bool Animator::AnimStep() {
    if (!isActiveAndEnabled()) {
        scheduled_ = false;
        return false;
    }
    const double now = world().time.time;
    const auto dt = static_cast<float>(now - lastTime_);
    // Moves on even without a controller, so assigning one later does not start with a large time
    // step.
    lastTime_ = now;
    if (!Ready()) {
        return true;
    }
    if (boundFor_ != preparedFor_) {
        Bind();
    }
    for (size_t i = 0; i < layers_.size(); ++i) {
        StepLayer(i, dt);
    }

    pose_.resize(bound_.size());
    // Starting from the rest pose on every step keeps blends from accumulating over time.
    for (size_t i = 0; i < bound_.size(); ++i) {
        pose_[i] = Pose{bound_[i].restPosition, bound_[i].restRotation, bound_[i].restScale};
    }
    const auto blend = [](const Pose& a, const Pose& b, float t) {
        return Pose{Lerp(a.position, b.position, t), Quat::Slerp(a.rotation, b.rotation, t), Lerp(a.scale, b.scale, t)};
    };
    for (size_t l = 0; l < layers_.size(); ++l) {
        // The bottom layer counts in full whatever weight its file gives. A layer of weight 0 adds
        // nothing to the pose, though its state machine was stepped above.
        const float weight = l == 0 ? 1.0f : preparedFor_->layers[l].weight;
        if (weight <= 0.0f) {
            continue;
        }
        const LayerRun& run = layers_[l];
        lower_ = pose_;
        if (run.previous >= 0) {
            // Both states start from the pose of the layers below, so a channel that only one of
            // them animates fades to or from that pose.
            outgoing_ = pose_;
            ApplyState(l, run.previous, run.previousTime, outgoing_);
            ApplyState(l, run.current, run.currentTime, pose_);
            // A fade 0.1 seconds into 0.4 gives 0.25: three quarters outgoing, one quarter
            // incoming.
            const float f = run.fade / run.duration;
            for (size_t i = 0; i < pose_.size(); ++i) {
                pose_[i] = blend(outgoing_[i], pose_[i], f);
            }
        } else {
            ApplyState(l, run.current, run.currentTime, pose_);
        }
        if (weight < 1.0f) {
            for (size_t i = 0; i < pose_.size(); ++i) {
                pose_[i] = blend(lower_[i], pose_[i], weight);
            }
        }
    }
    for (size_t i = 0; i < bound_.size(); ++i) {
        Transform* x = bound_[i].target.Get();
        if (!x) {
            continue;
        }
        // Channels that no clip of the controller animates are not written, so other code can move
        // them.
        if (bound_[i].writes[0]) {
            x->SetLocalPosition(pose_[i].position);
        }
        if (bound_[i].writes[1]) {
            x->SetLocalRotation(pose_[i].rotation);
        }
        if (bound_[i].writes[2]) {
            x->SetLocalScale(pose_[i].scale);
        }
    }
    return true;
}

void Animator::Reflect(Reflector<Animator>& r) {
    BISTRO_FIELDS(r, controller);
    r.Check([](const Animator& a, ValidationReport& report) {
        if (!a.controller) {
            report.Error("no controller");
            return;
        }
        for (const AnimationClip* clip : ClipsOf(*a.controller)) {
            for (const std::string& problem : ClipPlayback::Problems(a.gameObject(), *clip)) {
                report.Error(problem);
            }
        }
    });
}

} // namespace bistro
