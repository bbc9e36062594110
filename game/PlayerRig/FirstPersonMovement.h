#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MemberKey.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/input/KeyCode.h"

namespace bistro {

class Rigidbody;

/// The player's body mover: in every physics step it turns the movement axes into the body's horizontal velocity,
/// in the direction the body faces, keeping the vertical velocity that gravity and jumps give it.
class FirstPersonMovement : public Component {
public:
    /// An ordered list of speed functions other components put in to slow or speed the body; the one added last
    /// decides. Each entry keeps the identity of the object and member function that supplied it, so an owner can
    /// find and take out its own entry. An entry whose owner has been destroyed no longer counts and is dropped; a new
    /// object at the owner's old address never matches it.
    class SpeedOverrides {
    public:
        /// Appends object->method; adding the same pair twice adds two entries.
        template <class T> void Add(T* object, float (T::*method)() const) {
            DropDeadOwners();
            entries_.push_back(Entry{MemberKey::Of(object, method), [object, method] { return (object->*method)(); }});
        }
        /// Removes the latest entry for object->method; false when there is none.
        template <class T> bool Remove(T* object, float (T::*method)() const) {
            DropDeadOwners();
            const MemberKey key = MemberKey::Of(object, method);
            for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
                if (it->key.Matches(key)) {
                    entries_.erase(std::next(it).base());
                    return true;
                }
            }
            return false;
        }
        /// True when the list holds an entry for object->method.
        template <class T> bool Contains(T* object, float (T::*method)() const) const {
            const MemberKey key = MemberKey::Of(object, method);
            return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key.Matches(key); });
        }
        /// Entries whose owner is alive.
        size_t Count() const;
        /// The speed of the latest entry whose owner is alive, or none while there is none.
        std::optional<float> Speed() const;

    private:
        struct Entry {
            MemberKey key;
            std::function<float()> speed;
        };
        /// Takes out the entries of destroyed owners.
        void DropDeadOwners();
        std::vector<Entry> entries_;
    };

    /// Walking speed, units per second.
    float speed = 5.0f;
    /// Whether the run key is honoured.
    bool canRun = true;
    /// Running speed, units per second.
    float runSpeed = 9.0f;
    /// The run key, read as a held key.
    KeyCode runningKey = KeyCode::LeftShift;
    /// While not empty, the function added last gives the speed (it beats running).
    SpeedOverrides speedOverrides;

    /// Set in every physics step: running is allowed and the run key is held.
    bool IsRunning() const { return isRunning_; }

    /// Takes the rigid body of its own object; without one the body cannot move (one warning).
    void Awake() override;
    /// Running state, target speed, then the axes turned into the rigid body's velocity.
    void FixedUpdate() override;

    static void Reflect(Reflector<FirstPersonMovement>& r);

private:
    /// The rigid body on the same object.
    Ref<Rigidbody> rigidbody;
    bool isRunning_ = false;
};

} // namespace bistro
