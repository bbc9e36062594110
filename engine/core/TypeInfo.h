#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace bistro {

class Component;

/// The lifecycle hooks a component type overrides; the world keeps per-phase lists only of components whose type
/// overrides that phase's hook, so a component with no per-frame work costs nothing per frame.
enum Hook : uint32_t {
    HookFixedUpdate = 1u << 0,
    HookUpdate = 1u << 1,
    HookLateUpdate = 1u << 2,
    HookApplicationPause = 1u << 3,
};

/// A method of a component type that data (bindings, clip events) or code (delayed calls) may call by name.
struct MethodInfo {
    enum class Args {
        None,  ///< void Method()
        Int,   ///< void Method(int): the binding's static argument
        Event, ///< void Method(A...): the raising event's own arguments
    };
    std::string name;
    Args args = Args::None;
    std::function<void(Component&)> call;         ///< set for Args::None
    std::function<void(Component&, int)> callInt; ///< set for Args::Int
    std::type_index signature = typeid(void());   ///< for Args::Event: typeid(void(A...))
    std::shared_ptr<void> callEvent;              ///< for Args::Event: std::function<void(Component&, A...)>

    /// Calls an event-argument method; the caller has checked `signature` against typeid(void(A...)).
    template <class... A> void CallEvent(Component& target, A... values) const {
        (*static_cast<const std::function<void(Component&, A...)>*>(callEvent.get()))(target, values...);
    }
};

/// What the engine knows of one component type: its name as scene data writes it, how to make one, the hooks it
/// overrides and its methods callable by name. The data layer adds the field table (see engine/data/Reflect.h).
struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create; ///< null for abstract types
    uint32_t hooks = 0;
    std::vector<MethodInfo> methods;
    /// Tests whether a component is of this type or derives from it.
    std::function<bool(const Component&)> isInstance;

    /// The method of this name, or null.
    const MethodInfo* FindMethod(std::string_view methodName) const;

    /// Registers `void T::Method()` under a name (private methods too, from inside the class's own Reflect).
    template <class T> void AddMethod(std::string methodName, void (T::*method)()) {
        MethodInfo m;
        m.name = std::move(methodName);
        m.call = [method](Component& c) { (static_cast<T&>(c).*method)(); };
        AddOrReplace(std::move(m));
    }
    /// Registers `void T::Method(int)`.
    template <class T> void AddMethod(std::string methodName, void (T::*method)(int)) {
        MethodInfo m;
        m.name = std::move(methodName);
        m.args = MethodInfo::Args::Int;
        m.callInt = [method](Component& c, int v) { (static_cast<T&>(c).*method)(v); };
        AddOrReplace(std::move(m));
    }
    /// Registers a method taking an event's own arguments, `void T::Method(A...)` with at least one argument
    /// other than a single int.
    template <class T, class... A>
    requires(sizeof...(A) > 0 &&
             !(sizeof...(A) == 1 && (std::is_same_v<A, int> && ...))) void AddMethod(std::string methodName,
                                                                                     void (T::*method)(A...)) {
        MethodInfo m;
        m.name = std::move(methodName);
        m.args = MethodInfo::Args::Event;
        m.signature = typeid(void(A...));
        m.callEvent = std::make_shared<std::function<void(Component&, A...)>>(
            [method](Component& c, A... args) { (static_cast<T&>(c).*method)(args...); });
        AddOrReplace(std::move(m));
    }

private:
    void AddOrReplace(MethodInfo m);
};

namespace detail {
std::string DemangledTypeName(const std::type_info& type);
} // namespace detail

/// The type record of T, made on first use: its name is the class name without namespaces or enclosing classes,
/// its hooks are those T overrides (hooks are public members, so this reads them at compile time).
template <class T> TypeInfo& TypeOf();

} // namespace bistro
