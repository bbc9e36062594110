/*
 * Writes project, scene and prefab files into the fixture's folder, runs ValidateAssets on it and
 * checks the report. The fixture's constructor leaves a project.json that passes, and a test
 * needing another writes over it before validating. Faulty reports are compared as whole lists, so
 * an extra, missing or reordered line fails a test just as a wrong text does.
 */
#include "engine/data/Validation.h"

#include "tests/engine/data/DataFixture.h"

namespace bistro::testing {
namespace {

class ValidationTest : public DataTest {
protected:
    ValidationTest() {
        // CleanAssetsPass validates with this text, so the // comment in project.json has to be
        // accepted, and "Pickable" has to stay a layer because that test's scene uses it.
        folder.Write("project.json", R"({
            // layers and the build list, as the game's own project file has them
            "layers": {"0": "Default", "2": "Ignore Raycast", "8": "Pickable"},
            "scenes": ["Boot"]})");
    }
};

TEST_F(ValidationTest, CleanAssetsPass) {
    folder.Write("scenes/Boot.json", R"({"objects": [{"name": "A", "layer": "Pickable",
        "components": [{"type": "Gadget", "mask": ["Pickable"], "spawn": {"prefab": "prefabs/P.json"}}]}]})");
    // "Child" is the prefab's own child, so the reference resolves inside the prefab.
    folder.Write("prefabs/P.json", R"({"name": "P", "components": [{"type": "Gadget", "target": "Child"}],
        "children": [{"name": "Child"}]})");
    ValidationReport report = ValidateAssets(folder.path());
    // gtest evaluates the streamed text when the check fails, so front() is not called for a
    // passing report.
    EXPECT_TRUE(report.ok()) << report.Lines().front();
}

TEST_F(ValidationTest, ReportsBrokenScenesPrefabsMissingScenesAndDataLimits) {
    folder.Write("project.json", R"({"layers": {"0": "Default"}, "scenes": ["Boot", "Gameplay"]})");
    folder.Write("scenes/Boot.json", R"({"objects": [{"name": "Root", "children": [
        {"name": "Shelf", "components": [{"type": "Gadget", "target": "Root/Nowhere", "count": -1}]}]}]})");
    folder.Write("prefabs/Broken.json",
                 R"({"name": "Broken", "components": [{"type": "Gadget", "partner": "X:Gadget"}]})");
    ValidationReport report = ValidateAssets(folder.path());
    // The order counts: project file, then scene, then prefab. Shelf gives two lines, the
    // unresolved target before the negative count.
    std::vector<std::string> expected = {
        "project.json: scenes: the build list names 'Gameplay', but scenes/Gameplay.json is missing",
        "scenes/Boot.json: Root/Shelf:Gadget.target: unresolved reference 'Root/Nowhere'",
        "scenes/Boot.json: Root/Shelf:Gadget: count must not be negative",
        "prefabs/Broken.json: Broken:Gadget.partner: unresolved reference 'X:Gadget'",
    };
    EXPECT_EQ(report.Lines(), expected);
}

TEST_F(ValidationTest, AnUnreadableProjectFileIsReported) {
    folder.Write("project.json", "{ not json");
    ValidationReport report = ValidateAssets(folder.path());
    EXPECT_EQ(report.Lines(), (std::vector<std::string>{"project.json: not a JSON object"}));
}

} // namespace
} // namespace bistro::testing

namespace bistro::testing {
namespace {

TEST_F(ValidationTest, ProjectSettingsThatBreakPlayAreReported) {
    struct Case {
        const char* project;
        const char* expected;
    };
    // Both timesteps are below 0.001, and 1e-50 is also too small for a float. -1e39 is beyond a
    // float's largest magnitude, about 3.4e38.
    const Case cases[] = {
        {R"({"scenes": []})", "project.json: \"scenes\" is empty: the build list needs the scene the game starts with"},
        {R"({"layers": {"0": "Default"}})",
         "project.json: scenes: the build list is empty; the game has no scene to start with"},
        {R"({"scenes": ["Boot"], "fixedTimestep": 1e-50})",
         "project.json: \"fixedTimestep\" must be a number of seconds from 0.001 to 1"},
        {R"({"scenes": ["Boot"], "fixedTimestep": 1e-7})",
         "project.json: \"fixedTimestep\" must be a number of seconds from 0.001 to 1"},
        {R"({"scenes": ["Boot"], "layers": {"0": "Default", "8": "Pickable", "9": "Pickable"}})",
         "project.json: layers 8 and 9 have the same name 'Pickable'"},
        {R"({"scenes": ["Boot"], "gravity": [0, -1e39, 0]})", "project.json: \"gravity\" must be [x, y, z]"},
    };
    // Boot has to exist, or the cases that list it would gain a second line about a missing scene.
    folder.Write("scenes/Boot.json", R"({"objects": []})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        folder.Write("project.json", c.project);
        ValidationReport report = ValidateAssets(folder.path());
        EXPECT_EQ(report.Lines(), (std::vector<std::string>{c.expected}));
    }
}

} // namespace
} // namespace bistro::testing
