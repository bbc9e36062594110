#pragma once

#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace bistro {

/// One call a binding makes: a method of a component in the scene, with the static int argument when it takes one.
struct BindingCall {
    Ref<Component> target;
    const MethodInfo* method = nullptr;
    int arg = 0;
};

/// A list of calls scene data binds to an event (a button click, a slider change, a cutscene end, a camera event).
/// A method taking the event's own arguments receives them; one taking an int receives the binding's argument.
template <class... A> class Bindings {
public:
    std::vector<BindingCall> calls;

    /// Calls every bound method whose target still lives, in order. Calls added or removed meanwhile wait.
    void Invoke(A... args) const {
        const std::vector<BindingCall> snapshot = calls;
        for (const BindingCall& call : snapshot) {
            Component* target = call.target.Get();
            if (!target || !call.method) {
                continue;
            }
            switch (call.method->args) {
            case MethodInfo::Args::None:
                call.method->call(*target);
                break;
            case MethodInfo::Args::Int:
                call.method->callInt(*target, call.arg);
                break;
            case MethodInfo::Args::Event:
                if (call.method->signature == typeid(void(A...))) {
                    call.method->template CallEvent<A...>(*target, args...);
                }
                break;
            }
        }
    }
    bool empty() const { return calls.empty(); }
    /// Adds a call from code (tests, engine widgets); scene data adds them through the loader.
    void Add(Component& target, const MethodInfo& method, int arg = 0) {
        calls.push_back(BindingCall{Ref<Component>(target), &method, arg});
    }
};

} // namespace bistro
