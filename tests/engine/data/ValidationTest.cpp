#include "engine/data/Validation.h"

#include "tests/engine/data/DataFixture.h"

namespace bistro::testing {
namespace {

class ValidationTest : public DataTest {
protected:
    ValidationTest() {
        folder.Write("project.json", R"({
            // layers and the build list, as the game's own project file has them
            "layers": {"0": "Default", "2": "Ignore Raycast", "8": "Pickable"},
            "scenes": ["Boot"]})");
    }
};

TEST_F(ValidationTest, CleanAssetsPass) {
    folder.Write("scenes/Boot.json", R"({"objects": [{"name": "A", "layer": "Pickable",
        "components": [{"type": "Gadget", "mask": ["Pickable"], "spawn": {"prefab": "prefabs/P.json"}}]}]})");
    folder.Write("prefabs/P.json", R"({"name": "P", "components": [{"type": "Gadget", "target": "Child"}],
        "children": [{"name": "Child"}]})");
    ValidationReport report = ValidateAssets(folder.root());
    EXPECT_TRUE(report.ok()) << report.Lines().front();
}

TEST_F(ValidationTest, ReportsBrokenScenesPrefabsMissingScenesAndDataLimits) {
    folder.Write("project.json", R"({"layers": {"0": "Default"}, "scenes": ["Boot", "Gameplay"]})");
    folder.Write("scenes/Boot.json", R"({"objects": [{"name": "Root", "children": [
        {"name": "Shelf", "components": [{"type": "Gadget", "target": "Root/Nowhere", "count": -1}]}]}]})");
    folder.Write("prefabs/Broken.json",
                 R"({"name": "Broken", "components": [{"type": "Gadget", "partner": "X:Gadget"}]})");
    ValidationReport report = ValidateAssets(folder.root());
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
    ValidationReport report = ValidateAssets(folder.root());
    EXPECT_EQ(report.Lines(), (std::vector<std::string>{"project.json: not a JSON object"}));
}

} // namespace
} // namespace bistro::testing
