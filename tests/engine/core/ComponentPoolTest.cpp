/*
 * Checks that component memory is recycled, by creating and destroying objects in a world and
 * watching the pool's counters and the components' addresses. One test repeats a scene load and
 * expects the same peak each time; the other follows a single slot from its first owner to the
 * next. Both rely on component types whose sizes are their own, so that other components do not
 * disturb the pools under test.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ComponentPool.h"
#include "tests/engine/core/CoreFixture.h"

namespace bistro::testing {
namespace {

// Sizes no other component in these tests has, so each type starts from a pool of its own that nothing else touched.
struct Crate : Component {
    // The array exists for its size alone; changing it may put the type in a pool shared with
    // another component.
    float stock[37] = {};
};
struct Shelf : Component {
    float rows[23] = {};
};

class ComponentPoolTest : public CoreTest {};

TEST_F(ComponentPoolTest, SceneLoadsReuseTheMemoryOfTheObjectsTheyReplace) {
    // A persistent object keeps the transforms' pool in use, so theirs is reused slot by slot rather than rewound.
    GameObject& keeper = w.CreateObject("Keeper");
    keeper.AddComponent<Probe>();
    w.DontDestroyOnLoad(keeper);
    w.Spawn(keeper);
    // Taken after the keeper is made, so its own components belong to the baseline.
    const size_t liveBefore = ComponentPool::LiveCount();

    std::vector<size_t> peaks;
    std::vector<size_t> unloaded;
    for (int load = 0; load < 4; ++load) {
        for (int i = 0; i < 400; ++i) {
            GameObject& o = w.CreateObject("Crate" + std::to_string(i));
            o.AddComponent<Crate>();
            w.Spawn(o);
        }
        w.Frame(1.0 / 60.0);
        peaks.push_back(ComponentPool::ReservedBytes());
        w.UnloadScene();
        unloaded.push_back(ComponentPool::ReservedBytes());
        EXPECT_EQ(ComponentPool::LiveCount(), liveBefore) << "load " << load;
    }
    // Compares each load with the first: one that failed to reuse memory would show a higher peak.
    EXPECT_EQ(peaks, std::vector<size_t>(peaks.size(), peaks.front())) << "each load took new memory";
    EXPECT_EQ(unloaded, std::vector<size_t>(unloaded.size(), unloaded.front()));
    if (ComponentPool::Pooling()) {
        EXPECT_LT(unloaded.front(), peaks.front()) << "the crates' chunks stayed with the pool once all were gone";
    }
    EXPECT_TRUE(keeper.IsAlive());
}

TEST_F(ComponentPoolTest, ComponentsMadeTogetherLieEndToEndAndAFreedSlotIsTheNextHandedOut) {
    if (!ComponentPool::Pooling()) {
        GTEST_SKIP() << "the sanitizer builds take every component from the heap";
    }
    std::vector<Shelf*> shelves;
    for (int i = 0; i < 8; ++i) {
        GameObject& o = w.CreateObject("Shelf" + std::to_string(i));
        shelves.push_back(&o.AddComponent<Shelf>());
        w.Spawn(o);
    }
    for (size_t i = 1; i < shelves.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(shelves[i]) - reinterpret_cast<std::uintptr_t>(shelves[i - 1]),
                  sizeof(Shelf))
            << "shelf " << i;
    }

    Shelf* gone = shelves[3];
    // Must be taken while the shelf is alive; `gone` serves afterwards as a bare address to
    // compare.
    Ref<Shelf> old(gone);
    w.Destroy(gone->gameObject());
    // Lets the destruction finish, so the slot is free before the successor asks for one.
    w.Frame(1.0 / 60.0);
    GameObject& o = w.CreateObject("Successor");
    Shelf& successor = o.AddComponent<Shelf>();
    w.Spawn(o);
    EXPECT_EQ(&successor, gone);
    // The address is occupied again, so the handle has to tell the two shelves apart by more than
    // their address.
    EXPECT_FALSE(old) << "a handle to the destroyed shelf names its successor in the same memory";
    EXPECT_EQ(Ref<Shelf>(successor).Get(), &successor);
}

} // namespace
} // namespace bistro::testing
