#include <gtest/gtest.h>

#include <new>

#include "engine/core/Object.h"
#include "game/PlayerRig/FirstPersonMovement.h"

namespace bistro::testing {
namespace {

// An engine object that supplies a speed, as the crouch does.
struct Slower : Object {
    float value = 1.0f;
    float Speed() const { return value; }
};

TEST(SpeedOverrides, AnEntryOfADestroyedOwnerIsDroppedAndNeverMatchedByItsSuccessorAtTheSameAddress) {
    FirstPersonMovement::SpeedOverrides list;
    alignas(Slower) unsigned char storage[sizeof(Slower)];
    auto* first = new (storage) Slower;
    list.Add(first, &Slower::Speed);
    first->~Slower();
    auto* second = new (storage) Slower;
    second->value = 0.5f;

    EXPECT_FALSE(list.Contains(second, &Slower::Speed));
    EXPECT_FALSE(list.Remove(second, &Slower::Speed));
    EXPECT_FALSE(list.Speed());

    // The successor's own entry is found and taken out, leaving nothing behind.
    list.Add(second, &Slower::Speed);
    EXPECT_EQ(list.Speed(), 0.5f);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_TRUE(list.Remove(second, &Slower::Speed));
    EXPECT_FALSE(list.Contains(second, &Slower::Speed));
    EXPECT_EQ(list.Count(), 0u);
    second->~Slower();
}

} // namespace
} // namespace bistro::testing
