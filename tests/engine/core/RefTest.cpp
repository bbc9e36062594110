/*
 * Checks that a Ref follows its target while it lives and reads as absent once it is destroyed.
 * Conversion rules are asserted at compile time; the rest runs against the world w and the probes
 * that CoreTest supplies. The last test ties this to slot reuse, where an old handle and a new
 * object can share an index.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "tests/engine/core/CoreFixture.h"

namespace bistro::testing {
namespace {

using Lines = std::vector<std::string>;

static_assert(std::is_convertible_v<Ref<Probe>, Ref<Component>>, "a derived handle converts to its base");
static_assert(!std::is_convertible_v<Ref<Component>, Ref<Probe>>, "never down");
static_assert(!std::is_convertible_v<Ref<Probe>, Ref<Transform>>, "never across");
// This covers implicit conversion only; a condition such as the one in the LateUpdate hook below
// still works.
static_assert(!std::is_convertible_v<Ref<Probe>, bool>, "presence tests are explicit");

TEST_F(CoreTest, UnsetHandlesReadAbsent) {
    Ref<Probe> unset;
    Ref<Probe> null(nullptr);
    EXPECT_FALSE(unset);
    EXPECT_EQ(unset.Get(), nullptr);
    EXPECT_TRUE(unset == null);
    EXPECT_TRUE(unset == nullptr);
    EXPECT_EQ(Object::Resolve(ObjectId{}), nullptr);
}

TEST_F(CoreTest, HandleNamesItsTargetUntilTheTargetIsDestroyed) {
    Probe& seat = Make("Seat");
    Ref<Probe> ref(seat);
    Ref<Component> base = ref;
    Ref<GameObject> object(seat.gameObject());
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref.Get(), &seat);
    EXPECT_EQ(&*ref, &seat);
    EXPECT_EQ(ref->Label(), "Seat");
    EXPECT_EQ(base.Get(), &seat);
    EXPECT_TRUE(ref == &seat);
    EXPECT_TRUE(ref == Ref<Probe>(&seat));

    // No frame runs after this, so the handles have to turn absent at once, including those to the
    // component and its base.
    w.Destroy(seat.gameObject());
    EXPECT_FALSE(ref);
    EXPECT_FALSE(base);
    EXPECT_FALSE(object);
    EXPECT_FALSE(Ref<Component>(ref)) << "converting an absent handle keeps it absent";
    EXPECT_TRUE(ref == nullptr);
}

// A handle held by one object to another is tested before each use ("set and alive").
TEST_F(CoreTest, HolderSeesItsTargetGoAbsentInTheSameFrame) {
    Probe& chair = Make("Chair");
    Probe& customer = Make("Customer");
    Ref<Probe> clone(customer);
    customer.On("Update", [](Probe& self) { self.world().Destroy(self.gameObject()); });
    // LateUpdate follows Update within a frame, so the chair already sees the customer gone in the
    // first frame, although it was spawned first. The second frame shows that it stays gone.
    chair.On("LateUpdate", [&](Probe&) { Trace().push_back(clone ? "present" : "absent"); });
    w.Spawn(chair.gameObject());
    w.Spawn(customer.gameObject());
    w.Frame(0.01);
    w.Frame(0.01);
    EXPECT_EQ(Only(Take(), {"present", "absent"}), (Lines{"absent", "absent"}));
}

// Slots of freed objects are reused; handles to the old objects never name the new ones.
TEST_F(CoreTest, StaleHandlesNeverNameLaterObjects) {
    // Holds three handles per object, in the order probe, game object, transform; the destroy loop
    // relies on that order.
    std::vector<Ref<Object>> old;
    for (int i = 0; i < 8; ++i) {
        Probe& p = Make("Old" + std::to_string(i));
        w.Spawn(p.gameObject());
        old.emplace_back(Ref<Probe>(p));
        old.emplace_back(&p.gameObject());
        old.emplace_back(&p.transform());
    }
    for (int i = 0; i < 8; ++i) {
        // Index i * 3 + 1 picks the game object, for example 7 for i = 2. The cast is valid only
        // for that entry of each group.
        w.Destroy(static_cast<GameObject&>(*old[static_cast<size_t>(i) * 3 + 1]));
    }
    // The new objects are made only after this frame, and the final check needs old slots to be
    // free by then.
    w.Frame(0.01);

    bool reused = false;
    for (int i = 0; i < 8; ++i) {
        Probe& p = Make("New" + std::to_string(i));
        for (Ref<Object> fresh : {Ref<Object>(&p), Ref<Object>(&p.gameObject()), Ref<Object>(&p.transform())}) {
            EXPECT_TRUE(fresh);
            for (const Ref<Object>& r : old) {
                EXPECT_FALSE(r);
                EXPECT_FALSE(r == fresh);
                // Equal indices occur while r == fresh stays false, so the index alone cannot
                // identify an object.
                reused = reused || r.Id().index == fresh.Id().index;
            }
        }
    }
    EXPECT_TRUE(reused) << "the test is only meaningful when slots are reused";
}

} // namespace
} // namespace bistro::testing
