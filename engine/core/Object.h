#pragma once

#include <cstdint>
#include <vector>

namespace bistro {

/// The identity of a live engine object: a slot in the object table and the generation the slot had when the
/// object was made. A destroyed object's slot moves to a new generation at once, so every id of it reads absent.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0; ///< 0 never names an object.
    bool operator==(const ObjectId&) const = default;
};

/// Base of every engine object that handles can name (game objects and components).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// The id handles hold; it reads absent from the moment the object is destroyed.
    ObjectId Id() const { return id_; }
    /// False from the moment Destroy is called on the object (or its game object).
    bool IsAlive() const { return alive_; }

    /// The live object with this id, or null once it is destroyed. Always inline: per-frame loops test handles by
    /// the thousand, and the call would cost more than the test.
    [[gnu::always_inline]] static Object* Resolve(ObjectId id) {
        // No table yet means no object was ever made, and a default id names none.
        if (!slots_ || id.index >= slots_->size()) {
            return nullptr;
        }
        const Slot& s = (*slots_)[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

    /// Grows each time an object is destroyed. While it reads the same, every handle that resolved to an object
    /// still does, to the same one: per-frame loops keep what they resolved until it moves.
    static uint64_t Destructions() { return destructions_; }

protected:
    friend class World;
    /// Makes every handle to this object read absent; the memory lives on until its owner frees it.
    void MarkDestroyed();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // Made by the first object. Slot 0 is never handed out, so a default id (0, 0) and a default handle always read
    // absent. The table is never destroyed: objects owned by statics (a template world) are freed at exit after
    // every other static is gone. A plain pointer, constant-initialised, so that presence tests through handles
    // compile to a few loads with no guard for a local static.
    static std::vector<Slot>& Slots() {
        if (!slots_) {
            slots_ = new std::vector<Slot>(1);
        }
        return *slots_;
    }
    static inline std::vector<Slot>* slots_ = nullptr;
    static inline uint64_t destructions_ = 0;

    ObjectId id_;
    bool alive_ = true;
};

} // namespace bistro
