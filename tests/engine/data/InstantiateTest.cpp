/*
 * Checks what Instantiate copies and which lifecycle steps run inside the call. The first test
 * copies an object already in the world and follows its references; the other two copy prefabs
 * loaded from files and read Journal::entries to see the order of steps. Start comes only with a
 * later world.Frame, which leaves the caller time to adjust the copy.
 */
#include "engine/data/Instantiate.h"

#include "tests/engine/data/DataFixture.h"

namespace bistro::testing {
namespace {

TEST_F(DataTest, InstantiateCopiesDeeplyRemappingInsideReferencesAndKeepingOutsideOnes) {
    Load(R"({"objects": [
        {"name": "Outside", "components": [{"type": "Gadget"}]},
        {"name": "Template", "active": false, "components": [{"type": "Gadget", "count": 5, "target": "Template/Hand",
            "partner": "Outside:Gadget", "anchor": "Template/Hand", "lines": [{"id": 2, "item": "Template/Hand"}],
            "onPress": [{"target": "Template/Hand:Gadget", "method": "Press"}]}],
         "children": [{"name": "Hand", "position": [0, 1, 0], "components": [{"type": "Gadget", "partner": "Template:Gadget"}]}]}
    ]})");
    GameObject& original = *world.Find("Template");
    // The given position replaces that of the copied root. Hand keeps its local (0, 1, 0), so it
    // ends up at (5, 1, 0).
    GameObject& copy = Instantiate(original, world, Vec3{5, 0, 0}, Quat{});
    auto* c = copy.GetComponent<Gadget>();
    GameObject* hand = copy.transform().Find("Hand") ? &copy.transform().Find("Hand")->gameObject() : nullptr;
    ASSERT_TRUE(c && hand);
    EXPECT_EQ(c->count, 5);
    EXPECT_EQ(c->target.Get(), hand);
    EXPECT_EQ(c->anchor.Get(), &hand->transform());
    EXPECT_EQ(c->lines[0].item.Get(), hand);
    EXPECT_EQ(c->partner.Get(), &Get<Gadget>("Outside"));
    // The link from child back to root must be remapped too, so the copies form a closed pair.
    EXPECT_EQ(hand->GetComponent<Gadget>()->partner.Get(), c);
    // The binding's target is remapped like a field: the press reaches the copied Hand, and the
    // template's Hand stays at 0.
    c->onPress.Invoke();
    EXPECT_EQ(hand->GetComponent<Gadget>()->pressed, 1);
    EXPECT_EQ(Get<Gadget>("Template/Hand").pressed, 0);
    EXPECT_EQ(hand->transform().position(), (Vec3{5, 1, 0}));
    EXPECT_FALSE(copy.activeSelf()); // the template's own flag is copied
}

TEST_F(DataTest, InstantiateSetsUpAndEnablesInsideTheCallAndDefersStart) {
    folder.Write("prefabs/Guest.json", R"({"name": "Guest", "components": [{"type": "Journal", "note": "guest"}]})");
    PrefabRef guest = assets->LoadPrefab("prefabs/Guest.json");
    ASSERT_TRUE(guest);
    Journal* j = Instantiate<Journal>(guest, Vec3{}, Quat{});
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(Journal::entries, (std::vector<std::string>{"Awake guest", "OnEnable guest"}));
    j->note = "seated"; // the caller's set-up before start, as a spawner does
    world.Frame(1.0 / 60);
    // Entry 2 follows Awake and OnEnable. It reads "seated", so Start saw the note set after the
    // call.
    EXPECT_EQ(Journal::entries[2], "Start seated");
    // The template never ran a step and is not part of the world.
    EXPECT_EQ(world.Find("Guest"), &j->gameObject());
    EXPECT_FALSE(guest->root().spawned());
}

TEST_F(DataTest, ACopyDestroyedInItsOwnSetUpNeverEnablesOrStarts) {
    folder.Write("prefabs/Dup.json",
                 R"({"name": "Dup", "components": [{"type": "Journal", "note": "dup", "destroySelfInAwake": true}]})");
    GameObject* copy = Instantiate(assets->LoadPrefab("prefabs/Dup.json"), Vec3{}, Quat{});
    ASSERT_NE(copy, nullptr);
    Ref<GameObject> handle(copy);
    // The returned pointer is not null although the object was destroyed during Awake; the Ref is
    // what reveals it.
    EXPECT_FALSE(handle);
    world.Frame(1.0 / 60);
    // A second frame would also expose a Start or Update that came late.
    world.Frame(1.0 / 60);
    EXPECT_EQ(Journal::entries, (std::vector<std::string>{"Awake dup"}));
    EXPECT_EQ(world.Find("Dup"), nullptr);
}

} // namespace
} // namespace bistro::testing
