/*
 * Covers the path from JSON text to a running scene: reading fields, resolving references, binding
 * events, applying prefab overrides and starting components. Most tests go through DataTest::Load,
 * then look objects up by path and compare their state or Journal::entries. Those about faulty
 * data compare exact report lines, so message wording, paths and order are part of what is tested.
 * The last two turn to AssetDatabase itself, its sharing of loaded assets and its handling of a
 * prefab that contains itself.
 */
#include "tests/engine/data/DataFixture.h"

namespace bistro::testing {
namespace {

TEST_F(DataTest, ReadsEveryKindOfFieldAndKeepsClassDefaultsForTheRest) {
    // Shop's component refers to Shelf, which comes later in the text, so references can be
    // resolved only once the objects exist. A plain path names an object or its transform, and a
    // colon adds the component type. Shelf is inactive, which must not stop it from being found.
    Load(R"({"objects": [
        {"name": "Shop", "layer": "UI", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Gadget", "count": 3, "speed": 2.5, "on": true, "label": "hi", "offset": [1, 0, -1],
                         "turn": [0, 90, 0], "tint": [0.5, 0.25, 1], "flavour": "Sweet",
                         "mask": ["Default", "UI"], "target": "Shop/Shelf", "anchor": "Shop/Shelf",
                         "partner": "Shop/Shelf:Gadget", "numbers": [4, 5, 6],
                         "lines": [{"id": 0, "price": 2.5, "item": "Shop/Shelf"}, {"id": 1}],
                         "secret": 42}],
         "children": [{"name": "Shelf", "active": false, "components": [{"type": "Gadget"}]}]}
    ]})");
    auto* g = &Get<Gadget>("Shop");
    auto* shelf = world.Find("Shop/Shelf");
    ASSERT_TRUE(g && shelf);
    EXPECT_EQ(g->count, 3);
    EXPECT_FLOAT_EQ(g->speed, 2.5f);
    EXPECT_TRUE(g->on);
    EXPECT_EQ(g->label, "hi");
    EXPECT_EQ(g->offset, (Vec3{1, 0, -1}));
    // A turn of 90 degrees about y takes forward to +x. The comparison is approximate because the
    // quaternion comes from rounded sines and cosines.
    EXPECT_NEAR((g->turn * Vec3::Forward()).x, 1.0f, 1e-5f);
    // The tint lists three numbers only, so alpha stays 1.
    EXPECT_FLOAT_EQ(g->tint.a, 1.0f);
    EXPECT_EQ(g->flavour, Flavour::Sweet);
    EXPECT_EQ(ToText(g->flavour), "Sweet");
    // Layer names become bits: Default is layer 0 and UI is layer 5, so the mask is 1 + 32 = 33.
    EXPECT_EQ(g->mask.value, (1u << 0) | (1u << 5));
    EXPECT_EQ(g->target.Get(), shelf);
    EXPECT_EQ(g->anchor.Get(), &shelf->transform());
    EXPECT_EQ(g->partner.Get(), shelf->GetComponent<Gadget>());
    EXPECT_EQ(g->numbers, (std::vector<int>{4, 5, 6}));
    ASSERT_EQ(g->lines.size(), 2u);
    EXPECT_EQ(g->lines[0].item.Get(), shelf);
    EXPECT_EQ(g->lines[1].id, 1);
    // The second record gives only an id; its price keeps the default of the Line type, as a
    // component's field would.
    EXPECT_FLOAT_EQ(g->lines[1].price, 0.0f);
    EXPECT_EQ(g->secret(), 42);

    GameObject& shop = *world.Find("Shop");
    EXPECT_EQ(shop.layer(), 5);
    EXPECT_TRUE(shop.CompareTag("Player"));
    EXPECT_EQ(shop.transform().position(), (Vec3{1, 2, 3}));
    EXPECT_FALSE(shelf->activeSelf());
    // Untouched fields keep the class's own defaults.
    auto* s = shelf->GetComponent<Gadget>();
    EXPECT_EQ(s->count, 7);
    EXPECT_EQ(s->label, "none");
}

TEST_F(DataTest, ReportsEachProblemWithFileAndObjectPath) {
    struct Case {
        const char* component;
        const char* expected;
    };
    // Each text is put inside the components array of object A. The last one uses this to add a
    // second object: it closes A's array early, opens B and ends with an open components array,
    // which the wrapper's closing brackets then complete. The partner case names an object that
    // exists but has no Journal, so its message gives a reason that the plain missing path does
    // not.
    const Case cases[] = {
        {R"({"type": "Gadget", "colour": 1})", "scenes/Test.json: A:Gadget: unknown field 'colour'"},
        {R"({"type": "Widget"})", "scenes/Test.json: A: unknown component type 'Widget'"},
        {R"({"type": "Gadget", "count": 1.5})", "scenes/Test.json: A:Gadget.count: expects an int, got 1.5"},
        {R"({"type": "Gadget", "label": 3})", "scenes/Test.json: A:Gadget.label: expects a string, got 3"},
        {R"({"type": "Gadget", "flavour": "Sour"})", "scenes/Test.json: A:Gadget.flavour: 'Sour' is not a Flavour"},
        {R"({"type": "Gadget", "mask": ["Nowhere"]})", "scenes/Test.json: A:Gadget.mask: unknown layer \"Nowhere\""},
        {R"({"type": "Gadget", "target": "A/Missing"})",
         "scenes/Test.json: A:Gadget.target: unresolved reference 'A/Missing'"},
        {R"({"type": "Gadget", "partner": "A:Journal"})",
         "scenes/Test.json: A:Gadget.partner: unresolved reference 'A:Journal': no Journal on that object"},
        {R"({"type": "Gadget", "lines": [{"id": 0, "item": "B"}]})",
         "scenes/Test.json: A:Gadget.lines[0].item: unresolved reference 'B'"},
        {R"({"type": "Gadget", "onPress": [{"target": "A:Gadget", "method": "Jump"}]})",
         "scenes/Test.json: A:Gadget.onPress: binding to 'Jump': no such method on Gadget"},
        {R"({"type": "Gadget", "onPress": [{"target": "A:Gadget", "method": "PressWith"}]})",
         "scenes/Test.json: A:Gadget.onPress: binding to 'PressWith' needs an int \"arg\""},
        {R"({"type": "Gadget", "onPress": [{"target": "A:Gadget", "method": "Named"}]})",
         "scenes/Test.json: A:Gadget.onPress: binding to 'Named': the method does not take this event's arguments"},
        {R"({"type": "Gadget", "spawn": {"prefab": "prefabs/None.json"}})",
         "scenes/Test.json: A:Gadget.spawn: cannot read '"},
        {R"({"type": "Gadget"}]}, {"name": "B", "children": [{"prefab": "prefabs/None.json", "name": "C"}], "components": [)",
         "scenes/Test.json: B/C: unresolved prefab reference 'prefabs/None.json': cannot read '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        ValidationReport report;
        World w;
        SceneLoader::BuildSceneFromText(
            w, *assets, std::string(R"({"objects": [{"name": "A", "components": [)") + c.component + "]}]}",
            "scenes/Test.json", &report);
        ASSERT_EQ(report.Lines().size(), 1u);
        // A search limited to position 0 tests for a prefix. The "cannot read" messages go on with
        // text that the table leaves open, so a full comparison would not work for them.
        EXPECT_EQ(report.Lines()[0].rfind(c.expected, 0), 0u) << report.Lines()[0];
    }
}

TEST_F(DataTest, ReportsBadObjectsWithoutGivingUpOnTheRest) {
    ValidationReport report;
    auto roots = Load(R"({"objects": [
        {"name": "A/B"},
        {"name": "Twin", "children": [{"name": "C"}, {"name": "C"}]},
        {"name": "Off", "components": [{"type": "Journal", "note": "off", "enabled": false}, {"type": "Gadget", "enabled": 0}]},
        {"name": "Ok", "layer": "Nope", "colour": 2}
    ]})",
                      &report);
    // All four roots are built despite their problems; a bad name, key or layer does not drop the
    // object.
    EXPECT_EQ(roots.size(), 4u);
    // The whole list is compared, so order counts: objects in the order of the file, and for Ok
    // the unknown key before the unknown layer. The 0 given for "enabled" is refused because a
    // number is not taken as a boolean.
    std::vector<std::string> expected = {
        "scenes/Test.json: A/B: an object needs a name without '/' or ':'",
        "scenes/Test.json: Twin/C: another child of 'Twin' has the same name",
        "scenes/Test.json: Off:Gadget: \"enabled\" expects true or false",
        "scenes/Test.json: Ok: unknown key 'colour'",
        "scenes/Test.json: Ok: unknown layer \"Nope\"",
    };
    EXPECT_EQ(report.Lines(), expected);
    // A component switched off in data gets its set-up but no enable or start.
    auto* off = &Get<Journal>("Off");
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->enabled());
    // Start is deferred to a frame, so without this call the check that it never ran would prove
    // nothing.
    world.Frame(1.0 / 60);
    EXPECT_EQ(std::count(Journal::entries.begin(), Journal::entries.end(), "Awake off"), 1);
    EXPECT_EQ(std::count(Journal::entries.begin(), Journal::entries.end(), "OnEnable off"), 0);
    EXPECT_EQ(std::count(Journal::entries.begin(), Journal::entries.end(), "Start off"), 0);
}

TEST_F(DataTest, ProblemsOutsideValidationAreLoggedAsWarningsAndTheSceneStillLoads) {
    // The capture must exist before Load, since with no report the problem goes to the log during
    // the build.
    LogCapture logs;
    Load(R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "count": "many"}]}]})", nullptr);
    EXPECT_TRUE(logs.Contains("scenes/Test.json: A:Gadget.count: expects an int, got \"many\""));
    ASSERT_NE(world.Find("A"), nullptr);
    // The unreadable value is dropped and the field keeps its class default.
    EXPECT_EQ(Get<Gadget>("A").count, 7);
}

TEST_F(DataTest, BindingsCallMethodsWithNoArgumentTheirIntOrTheEventsOwnArguments) {
    Load(R"({"objects": [
        {"name": "Button", "components": [{"type": "Gadget",
            "onPress": [{"target": "Target:Gadget", "method": "Press"}, {"target": "Target:Gadget", "method": "PressWith", "arg": 3}],
            "onNamed": [{"target": "Target:Gadget", "method": "Named"}, {"target": "Target:Gadget", "method": "Press"}]}]},
        {"name": "Target", "components": [{"type": "Gadget"}]}
    ]})");
    auto* button = &Get<Gadget>("Button");
    auto* target = &Get<Gadget>("Target");
    // One event runs both bindings: Press raises the counter to 1, and PressWith receives the 3
    // stored in the data, as onPress itself carries no arguments.
    button->onPress.Invoke();
    EXPECT_EQ(target->pressed, 1);
    EXPECT_EQ(target->lastArg, 3);
    // Named takes the event's own 9 and "nine". Press takes nothing and is still allowed on this
    // event, which brings the counter from 1 to 2.
    button->onNamed.Invoke(9, "nine");
    EXPECT_EQ(target->lastArg, 9);
    EXPECT_EQ(target->lastName, "nine");
    EXPECT_EQ(target->pressed, 2);

    // A destroyed target is skipped.
    world.Destroy(*world.Find("Target"));
    // The check is that this call returns normally. The target pointer is not read again, because
    // its object has been destroyed.
    button->onPress.Invoke();
}

TEST_F(DataTest, SceneLoadRunsEverySetUpAndEnableBeforeAnyStartAndDefersInactiveObjects) {
    Load(R"({"objects": [
        {"name": "A", "components": [{"type": "Journal", "note": "A"}]},
        {"name": "B", "active": false, "components": [{"type": "Journal", "note": "B"}]},
        {"name": "C", "components": [{"type": "Journal", "note": "C"}],
         "children": [{"name": "D", "components": [{"type": "Journal", "note": "D"}]}]}
    ]})");
    // Awake and OnEnable run as a pair for each object, parent before child, rather than as two
    // passes over the scene. B is inactive and gets neither.
    EXPECT_EQ(Journal::entries,
              (std::vector<std::string>{"Awake A", "OnEnable A", "Awake C", "OnEnable C", "Awake D", "OnEnable D"}));
    Journal::entries.clear();
    // Within the first frame all Start calls come before the first Update, so an Update can rely
    // on the other active objects having started.
    world.Frame(1.0 / 60);
    EXPECT_EQ(Journal::entries,
              (std::vector<std::string>{"Start A", "Start C", "Start D", "Update A", "Update C", "Update D"}));
    Journal::entries.clear();
    world.Find("B")->SetActive(true);
    // No frame has passed since SetActive, so both steps ran inside that call.
    EXPECT_EQ(Journal::entries, (std::vector<std::string>{"Awake B", "OnEnable B"}));
}

TEST_F(DataTest, PrefabInstancesTakeTheirOverrides) {
    folder.Write("prefabs/Stall.json", R"({"name": "Stall", "components": [{"type": "Gadget", "target": "Sign"}],
        "children": [{"name": "Sign", "components": [{"type": "Gadget", "label": "open"}]},
                     {"name": "Lamp", "active": false}]})");
    ValidationReport report;
    // Override keys are paths relative to the instance: "Lamp" is a child object, "Sign:Gadget" a
    // component on a child, and ":Gadget" with nothing before the colon a component on the
    // instance's root. Right is a later object in the file, yet Left's override may refer to it.
    Load(R"({"objects": [
        {"prefab": "prefabs/Stall.json", "name": "Left", "position": [1, 0, 0],
         "overrides": {"Lamp": {"active": true, "position": [0, 2, 0]}, "Sign:Gadget": {"label": "closed"},
                       ":Gadget": {"count": 1, "partner": "Right:Gadget"}}},
        {"prefab": "prefabs/Stall.json", "name": "Right"}
    ]})",
         &report);
    // The streamed part is evaluated only when the check fails, so front() is not called on the
    // empty list of a passing run.
    EXPECT_TRUE(report.ok()) << report.Lines().front();
    auto* left = &Get<Gadget>("Left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->count, 1);
    EXPECT_EQ(left->target.Get(), world.Find("Left/Sign")); // inside the copy
    EXPECT_EQ(left->partner.Get(), &Get<Gadget>("Right"));  // a scene reference in an override
    EXPECT_EQ(Get<Gadget>("Left/Sign").label, "closed");
    // Right comes from the same prefab file and still reads "open": an override changes its own
    // instance, not the shared prefab.
    EXPECT_EQ(Get<Gadget>("Right/Sign").label, "open");
    EXPECT_TRUE(world.Find("Left/Lamp")->activeSelf());
    EXPECT_FALSE(world.Find("Right/Lamp")->activeSelf());
    // The override sets the local position; adding Left's (1, 0, 0) to (0, 2, 0) gives (1, 2, 0).
    EXPECT_EQ(world.Find("Left/Lamp")->transform().position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(Get<Gadget>("Right").target.Get(), world.Find("Right/Sign"));
}

TEST_F(DataTest, AssetsAndPrefabsAreLoadedOnceAndShared) {
    struct Menu {
        std::string text;
    };
    int reads = 0;
    // The loader counts its calls, which shows whether the second Load of the same path read the
    // file again or returned the stored asset.
    AssetDatabase::RegisterLoader<Menu>([&reads](const AssetFile& file, std::string&) {
        ++reads;
        return std::make_shared<Menu>(Menu{file.text});
    });
    folder.Write("menus/lunch.txt", "soup");
    AssetRef<Menu> a = assets->Load<Menu>("menus/lunch.txt");
    AssetRef<Menu> b = assets->Load<Menu>("menus/lunch.txt");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->text, "soup");
    EXPECT_EQ(reads, 1);

    std::string error;
    // The path is refused for climbing out of the folder, whether or not such a file exists; the
    // reason comes back through the string.
    EXPECT_FALSE(assets->Load<Menu>("../outside.txt", &error));
    EXPECT_EQ(error, "asset path '../outside.txt' leaves the assets folder");

    folder.Write("prefabs/P.json", R"({"name": "P"})");
    // Comparing addresses shows that both calls return one shared prefab, not two equal ones.
    EXPECT_EQ(assets->LoadPrefab("prefabs/P.json").get(), assets->LoadPrefab("prefabs/P.json").get());
}

TEST_F(DataTest, APrefabThatContainsItselfIsReportedNotRecursedForever) {
    folder.Write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "prefabs/Loop.json"}]})");
    ValidationReport report;
    // LoadPrefab is given no report here, so the database needs one set beforehand to collect
    // problems found while building.
    assets->SetReport(&report);
    PrefabRef loop = assets->LoadPrefab("prefabs/Loop.json");
    // Only the inner reference fails. The outer Loop is still built, without the child that would
    // repeat it.
    EXPECT_TRUE(loop);
    ASSERT_EQ(report.Lines().size(), 1u);
    // The nested instance gives no name of its own, so the path shows "?" in its place.
    EXPECT_EQ(report.Lines()[0], "prefabs/Loop.json: Loop/?: unresolved prefab reference 'prefabs/Loop.json': prefab "
                                 "'prefabs/Loop.json' contains itself");
}

} // namespace
} // namespace bistro::testing
