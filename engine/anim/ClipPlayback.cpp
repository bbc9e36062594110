/*
 * Binds a clip's curves to live objects once, then drives them from a clock the caller supplies.
 * Start resolves the curves into field and transform tracks, rewinds the event cursor and applies
 * time 0. Advance turns now minus start into a clip time, writes the tracks through Sample and
 * then fires the due events through FireUntil. Event methods may call Start or Stop on this same
 * playback, so both change generation_ during a play, and a step that finds another generation
 * than it began with returns without touching the new state.
 */
#include "engine/anim/ClipPlayback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace bistro {
namespace {

/// The clock is sampled once per frame in double; this absorbs the rounding of summed frame deltas, so an event at
/// the clip's end fires in the frame whose clock reaches it.
constexpr double kSlack = 1e-5;
/// A looping clip far behind (a huge delta on a very short loop) fires the events of at most this many whole cycles.
constexpr int64_t kMaxCyclesPerStep = 64;

// Walks up the parents and puts each name in front: FadeOverlay, then FadeCanvas/FadeOverlay, then
// UI/FadeCanvas/FadeOverlay.
std::string PathOf(const GameObject& go) {
    std::string path = go.name();
    for (const GameObject* p = go.parent(); p; p = p->parent()) {
        path = p->name() + "/" + path;
    }
    return path;
}

std::string CurveName(const AnimationClip& clip, const ClipCurve& c) {
    return clip.file + ": curve '" + c.property + "' at '" + c.path + "'";
}

/// The object and component a curve drives below `root`; a problem line when one is missing.
struct Target {
    Transform* transform = nullptr;
    Component* component = nullptr;
    std::string problem;
};

// The transform is set even when the component is missing, so callers have to test problem, not
// transform.
Target Resolve(const GameObject& root, const AnimationClip& clip, const ClipCurve& c) {
    Target out;
    out.transform = root.transform().Find(c.path);
    if (!out.transform) {
        out.problem = CurveName(clip, c) + ": no object at that path below this object";
        return out;
    }
    if (c.target.channel == CurveProperty::Channel::Field) {
        out.component = out.transform->gameObject().GetComponent(*c.target.component->type);
        if (!out.component) {
            out.problem = CurveName(clip, c) + ": no " + c.target.component->type->name + " on " +
                          (c.path.empty() ? std::string("this object") : "'" + c.path + "'");
        }
    }
    return out;
}

// Methods that take an event argument count as absent, since a clip event carries nothing but an
// int.
const MethodInfo* ClipMethod(const Component& c, const std::string& name) {
    const MethodInfo* m = c.Type().FindMethod(name);
    return m && m->args != MethodInfo::Args::Event ? m : nullptr;
}

bool SomeComponentTakes(const GameObject& root, const std::string& method) {
    return std::any_of(root.components().begin(), root.components().end(),
                       [&](const auto& c) { return c->IsAlive() && ClipMethod(*c, method); });
}

void Write(void* address, ValueKind kind, int element, float v) {
    switch (kind) {
    case ValueKind::Float:
        *static_cast<float*>(address) = v;
        break;
    // Rounds to the nearest int, so a curve from 0 to 1 switches at 0.5, as a Bool field does.
    case ValueKind::Int:
        *static_cast<int*>(address) = static_cast<int>(std::lround(v));
        break;
    case ValueKind::Bool:
        *static_cast<bool*>(address) = v >= 0.5f;
        break;
    case ValueKind::Vec2: {
        Vec2& w = *static_cast<Vec2*>(address);
        (element == 0 ? w.x : w.y) = v;
        break;
    }
    case ValueKind::Vec3: {
        Vec3& w = *static_cast<Vec3*>(address);
        (element == 0 ? w.x : element == 1 ? w.y : w.z) = v;
        break;
    }
    case ValueKind::Color: {
        Color& w = *static_cast<Color*>(address);
        (element == 0 ? w.r : element == 1 ? w.g : element == 2 ? w.b : w.a) = v;
        break;
    }
    default:
        break; // the loader admits no other kind
    }
}

float& Axis(Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

/// Applies the animated axes of one channel over `value`; false when the clip animates none of them.
bool Override(const AnimationCurve* const (&curves)[3], float t, Vec3& value) {
    bool any = false;
    for (int axis = 0; axis < 3; ++axis) {
        // An axis without a curve keeps the value passed in: with only y keyed, x and z come back
        // unchanged.
        if (curves[axis]) {
            Axis(value, axis) = curves[axis]->Evaluate(t);
            any = true;
        }
    }
    return any;
}

} // namespace

std::string ClipPlayback::Describe(const Component& owner) {
    return owner.Type().name + " on '" + PathOf(owner.gameObject()) + "'";
}

// Uses the same Resolve and method test as Start, so validation reports what a play would skip; it
// binds and writes nothing.
std::vector<std::string> ClipPlayback::Problems(const GameObject& root, const AnimationClip& clip) {
    std::vector<std::string> problems;
    for (const ClipCurve& c : clip.curves) {
        Target t = Resolve(root, clip, c);
        if (!t.problem.empty()) {
            problems.push_back(std::move(t.problem));
        }
    }
    for (const ClipEvent& e : clip.events) {
        if (!SomeComponentTakes(root, e.method)) {
            problems.push_back(clip.file + ": event '" + e.method + "': no component of this object has that method");
        }
    }
    return problems;
}

void ClipPlayback::Start(const Component& owner, GameObject& root, std::shared_ptr<const AnimationClip> clip,
                         double now) {
    // Stored before binding, because the tracks keep pointers to curves inside this clip and clip_
    // is what keeps them alive.
    clip_ = std::move(clip);
    fields_.clear();
    transforms_.clear();
    std::vector<std::string> problems;
    for (const ClipCurve& c : clip_->curves) {
        Target t = Resolve(root, *clip_, c);
        if (!t.problem.empty()) {
            problems.push_back(std::move(t.problem));
            continue;
        }
        if (c.target.channel == CurveProperty::Channel::Field) {
            fields_.push_back(FieldTrack{Ref<Component>(t.component),
                                         c.target.field->address(static_cast<void*>(t.component)),
                                         c.target.field->type->kind, c.target.element, &c.curve});
            continue;
        }
        // Curves on the same transform share one track, so the x and y of a position are applied
        // in a single set call.
        auto track = std::find_if(transforms_.begin(), transforms_.end(),
                                  [&](const TransformTrack& tr) { return tr.target == t.transform; });
        if (track == transforms_.end()) {
            TransformTrack fresh;
            fresh.target = Ref<Transform>(t.transform);
            fresh.baseEuler = t.transform->localEulerAngles();
            track = transforms_.insert(transforms_.end(), fresh);
        }
        // The enum value is the row, so the three transform channels have to stay 0, 1 and 2:
        // localEulerAngles.z lands in [1][2]. A later curve for the same axis replaces the earlier
        // one.
        track->curves[static_cast<int>(c.target.channel)][c.target.element] = &c.curve;
    }
    for (const ClipEvent& e : clip_->events) {
        if (!SomeComponentTakes(root, e.method)) {
            problems.push_back(clip_->file + ": event '" + e.method + "': no component of this object has that method");
        }
    }
    // Keyed by file, so replaying a clip on this playback does not repeat its warnings; the
    // unbound curves are skipped each time all the same.
    if (!problems.empty() && std::find(warnedClips_.begin(), warnedClips_.end(), clip_->file) == warnedClips_.end()) {
        warnedClips_.push_back(clip_->file);
        for (const std::string& p : problems) {
            Log::Warning(Describe(owner) + ": " + p + " (skipped)");
        }
    }

    start_ = now;
    time_ = 0.0f;
    cycle_ = 0;
    nextEvent_ = 0;
    // Tells an Advance still on the stack, whose event led here, that its own play is over.
    ++generation_;
    playing_ = true;
    endReported_ = false;
    Sample(0.0f);
}

// Leaves clip_ and the tracks in place, so clip() still returns the last clip.
void ClipPlayback::Stop() {
    if (playing_) {
        ++generation_;
    }
    playing_ = false;
    time_ = 0.0f;
}

void ClipPlayback::Sample(float t) {
    for (const FieldTrack& f : fields_) {
        // The address points into the component, so it may be written only while the target is
        // alive.
        if (f.target) {
            Write(f.address, f.kind, f.element, f.curve->Evaluate(t));
        }
    }
    for (const TransformTrack& tr : transforms_) {
        Transform* x = tr.target.Get();
        if (!x) {
            continue;
        }
        // Position and scale are read afresh, so axes without a curve keep what other code has set
        // since the last sample; the angles start from baseEuler instead.
        Vec3 position = x->localPosition();
        if (Override(tr.curves[0], t, position)) {
            x->SetLocalPosition(position);
        }
        Vec3 euler = tr.baseEuler;
        if (Override(tr.curves[1], t, euler)) {
            x->SetLocalEulerAngles(euler);
        }
        Vec3 scale = x->localScale();
        if (Override(tr.curves[2], t, scale)) {
            x->SetLocalScale(scale);
        }
    }
}

bool ClipPlayback::FireUntil(GameObject& root, const AnimationClip& clip, float until, uint64_t generation) {
    while (nextEvent_ < clip.events.size() && clip.events[nextEvent_].time <= until + kSlack) {
        // The cursor moves on before the calls. A method that restarts the play sets it back to 0,
        // and it must not be changed after that.
        const ClipEvent& e = clip.events[nextEvent_++];
        // The called methods may add, remove or destroy components.
        std::vector<Ref<Component>> targets;
        targets.reserve(root.components().size());
        for (const auto& c : root.components()) {
            if (c->IsAlive()) {
                targets.emplace_back(c.get());
            }
        }
        for (const Ref<Component>& ref : targets) {
            // Null when a method called earlier in this loop destroyed the component.
            Component* c = ref.Get();
            const MethodInfo* m = c ? ClipMethod(*c, e.method) : nullptr;
            if (!m) {
                continue;
            }
            if (m->args == MethodInfo::Args::Int) {
                m->callInt(*c, e.arg);
            } else {
                m->call(*c);
            }
            // Checked after each call, so the remaining components do not receive an event of a
            // play that is over.
            if (generation_ != generation) {
                return false;
            }
        }
    }
    return true;
}

ClipPlayback::Step ClipPlayback::Advance(GameObject& root, double now) {
    if (!playing_) {
        return Step::Stopped;
    }
    // Events may start another clip on this playback: keep this one alive until the step returns.
    const std::shared_ptr<const AnimationClip> clip = clip_;
    const uint64_t generation = generation_;
    // A clock that reads earlier than the start counts as time 0.
    const double t = std::max(0.0, now - start_);
    const double length = clip->length;

    if (clip->wrapMode == WrapMode::Loop && length > 0.0) {
        // With length 0.5 and t = 1.2, cycle is 2 and local 0.2. If cycle_ was 0, the loop below
        // fires the rest of cycle 0 and all of cycle 1, and the last call fires cycle 2 up to 0.2.
        const auto cycle = static_cast<int64_t>(std::floor(t / length));
        const auto local = static_cast<float>(t - static_cast<double>(cycle) * length);
        // Time and values are set before the events fire, so their methods see this step's state.
        time_ = local;
        Sample(local);
        // From cycle_ 0 to cycle 100, cycle_ jumps to 36 and the loop runs 64 times.
        if (cycle - cycle_ > kMaxCyclesPerStep) {
            cycle_ = cycle - kMaxCyclesPerStep;
        }
        while (cycle_ < cycle) {
            if (!FireUntil(root, *clip, clip->length, generation)) {
                return Step::Interrupted;
            }
            ++cycle_;
            // Rewound only when a cycle is complete, so an end event that already fired within
            // kSlack of the end is not fired again.
            nextEvent_ = 0;
        }
        return FireUntil(root, *clip, local, generation) ? Step::Playing : Step::Interrupted;
    }

    // Once, ClampForever, and a zero-length loop (which has nowhere to loop and ends as Once does).
    const bool atEnd = t + kSlack >= length;
    const float at = atEnd ? clip->length : static_cast<float>(t);
    time_ = at;
    Sample(at);
    if (!FireUntil(root, *clip, at, generation)) {
        return Step::Interrupted;
    }
    // ClampForever goes on sampling the end in later steps, so this flag limits Ended to one per
    // play.
    if (atEnd && !endReported_) {
        endReported_ = true;
        if (clip->wrapMode != WrapMode::ClampForever) {
            playing_ = false;
        }
        return Step::Ended;
    }
    return Step::Playing;
}

} // namespace bistro
