#pragma once

#include <array>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace bistro {

/// The identity of "this object's member function", as callback lists keep it to find an entry again. An engine
/// object is known by its generational id, not its address: once it is destroyed its key names nothing, and a new
/// object that happens to live at the same address never matches it. Other objects have no lifetime the engine
/// can see and are known by their address.
class MemberKey {
public:
    /// The key of no member function (a list entry holding a plain function); it matches nothing.
    MemberKey() = default;

    /// The key of object->method.
    template <class T, class M> static MemberKey Of(const T* object, M method) {
        static_assert(std::is_member_function_pointer_v<M>, "a member key names a member function");
        static_assert(sizeof(M) <= sizeof(Bytes), "member function pointer larger than expected");
        MemberKey key;
        if constexpr (std::is_base_of_v<Object, T>) {
            key.owner_ = object->Id();
        } else {
            key.address_ = object;
        }
        key.type_ = &typeid(T);
        std::memcpy(key.member_.data(), &method, sizeof(M));
        return key;
    }

    /// False once the owner is an engine object that has been destroyed; true for every other key.
    bool Alive() const { return owner_.generation == 0 || Object::Resolve(owner_) != nullptr; }

    /// True when both keys name the same live object and the same member function.
    bool Matches(const MemberKey& other) const {
        return type_ != nullptr && other.type_ != nullptr && owner_ == other.owner_ && address_ == other.address_ &&
               *type_ == *other.type_ && member_ == other.member_ && Alive();
    }

private:
    // Large enough for a member function pointer on every common ABI (two words on Itanium, up to 24 bytes with
    // MSVC's virtual inheritance).
    using Bytes = std::array<unsigned char, 32>;

    ObjectId owner_;                ///< engine objects: the id, which a destroyed object never gets back
    const void* address_ = nullptr; ///< other objects: the address
    const std::type_info* type_ = nullptr;
    Bytes member_{};
};

} // namespace bistro
