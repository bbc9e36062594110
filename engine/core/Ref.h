#pragma once

#include <cassert>
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace bistro {

/// A handle to an engine object (a game object, a transform or any component) that reads absent once the
/// target is destroyed, so a reference is always presence-tested before use: `if (seat) seat->Reset();`.
/// No raw pointer to another object is kept across frames; fields, statics and lists hold Refs.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? target->Id() : ObjectId{}) {}
    Ref(T& target) : id_(target.Id()) {}
    /// A handle to a derived type converts to a handle to its base.
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The live target, or null once it has been destroyed (or was never set).
    T* Get() const {
        Object* o = Object::Resolve(id_);
        // Every referable type derives from Object once, without virtual inheritance: the downcast is exact.
        return static_cast<T*>(o);
    }
    explicit operator bool() const { return Object::Resolve(id_) != nullptr; }
    T* operator->() const {
        T* t = Get();
        assert(t && "dereferencing an absent Ref");
        return t;
    }
    T& operator*() const { return *operator->(); }

    /// Two handles are equal when they name the same object (two absent handles of dead objects may differ).
    bool operator==(const Ref& other) const { return id_ == other.id_; }
    bool operator==(const T* other) const { return Get() == other; }
    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

private:
    ObjectId id_;
};

} // namespace bistro
