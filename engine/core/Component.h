#pragma once

#include <cstddef>
#include <new>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace bistro {

class Collider;
class GameObject;
class Routine;
class Transform;
class World;

/// A piece of behaviour or data on a game object. Override the hooks a type needs; the world calls per-frame,
/// fixed and late steps only on types that override them. Hooks are public so the engine can see, at compile time,
/// which ones a type overrides. A component never outlives its game object.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    /// Components come from ComponentPool, by size, so that those made together sit together in memory.
    static void* operator new(std::size_t size);
    /// Deletion through the virtual destructor passes the most derived type's size, which picks its pool.
    static void operator delete(void* p, std::size_t size) noexcept;
    /// Over-aligned component types bypass the pools.
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(p, align); // unsized: clang builds without sized deallocation
    }

    /// Set-up: once, when the object is first active in the hierarchy (scene load, inside Instantiate, or its first
    /// activation). Every set-up and enable step of a scene load runs before any start step.
    virtual void Awake() {}
    /// Runs inside SetActive (or a scene load) each time the component becomes active and enabled.
    virtual void OnEnable() {}
    /// Once, deferred: after the call that created or activated the object returns and before its first fixed or
    /// per-frame step. An object switched off before its start waits for its next activation.
    virtual void Start() {}
    /// Each fixed step (0..5 per frame, none at time scale 0), before the physics step.
    virtual void FixedUpdate() {}
    /// Once per frame, after interface input.
    virtual void Update() {}
    /// Once per frame, after every per-frame step, animation and navigation.
    virtual void LateUpdate() {}
    /// Runs inside SetActive each time the component stops being active and enabled, and before destruction.
    virtual void OnDisable() {}
    /// Once, at the end of the frame in which the object was destroyed, after its disable step.
    virtual void OnDestroy() {}
    /// The application went to the background (true) or came back (false); never at start-up.
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// A collider entered this object's trigger zone (physics step).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    /// A collider is inside this object's trigger zone (every physics step).
    virtual void OnTriggerStay(Collider& /*other*/) {}
    /// A collider left this object's trigger zone.
    virtual void OnTriggerExit(Collider& /*other*/) {}

    /// The object this component is on, for the component's whole life.
    GameObject& gameObject() const { return *gameObject_; }
    /// The object's transform.
    Transform& transform() const { return *transform_; }
    /// The world that owns the object.
    World& world() const { return *world_; }
    /// The type record this component was made from.
    const TypeInfo& Type() const { return *type_; }

    /// The component's own switch; the object's activity in the hierarchy gates it too.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled, alive and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Starts a routine owned by this component: its first step runs inside the call. It stops for good when the
    /// object is switched off or destroyed.
    void StartCoroutine(Routine routine);
    /// Calls the method registered under `method` on this component after `seconds` of game time; it fires while
    /// the object is inactive and is dropped if the object is destroyed. An unknown name logs one warning.
    void Invoke(std::string_view method, float seconds);

    /// Same-object component lookups (see GameObject).
    template <class T> T* GetComponent() const;

    /// Marks once-only diagnostic `slot` (0..63) of this component as given; true the first time only. Slots past 63
    /// always read as new, so a diagnostic is never lost.
    bool FirstNotice(unsigned slot) const;

private:
    friend class GameObject;
    friend class World;

    // The flags first: they fill the tail of Object, so a component's own fields start early in its first cache
    // line, next to what a phase walk reads.
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false; ///< OnEnable ran without a matching OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    GameObject* gameObject_ = nullptr;
    World* world_ = nullptr;         ///< the object's, kept here because per-frame steps read the clock through it
    Transform* transform_ = nullptr; ///< the object's, kept here because per-frame steps move it
    const TypeInfo* type_ = nullptr;
    mutable uint64_t notices_ = 0; ///< once-only diagnostics already given (FirstNotice)
};

namespace detail {
template <class T> constexpr uint32_t HooksOf() {
    uint32_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>) {
        hooks |= HookFixedUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) {
        hooks |= HookUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>) {
        hooks |= HookLateUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), decltype(&Component::OnApplicationPause)>) {
        hooks |= HookApplicationPause;
    }
    return hooks;
}
} // namespace detail

template <class T> TypeInfo& TypeOf() {
    static_assert(std::is_base_of_v<Component, T>, "TypeOf<T> needs a component type");
    static TypeInfo info = [] {
        TypeInfo t;
        t.name = detail::DemangledTypeName(typeid(T));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            t.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        t.hooks = detail::HooksOf<T>();
        t.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        return t;
    }();
    return info;
}

} // namespace bistro
