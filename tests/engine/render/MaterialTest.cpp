/*
 * Checks how material assets become per-scene instances: holders that reference the same file in
 * one scene get one shared, writable copy, while the loaded asset keeps its file values. The
 * fixture writes the material files into a temporary folder, and the tests load one kitchen scene
 * where two renderers and a plain component refer to the same burner file. Changing the colour
 * through the component must therefore show up in the renderers. Further tests cover reloading the
 * scene and rejecting malformed files.
 */
#include <string>

#include "engine/data/Instantiate.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/RenderFixture.h"

namespace bistro::testing {
namespace {

/// A game component that holds a material reference of its own, as the egg holds its burner.
class Tinter : public Component {
public:
    // Filled from scene data through the reflected field, so it names the asset; the scene's copy
    // comes from Material::Instance.
    AssetRef<Material> burner;
    static void Reflect(Reflector<Tinter>& r) { r.Field("burner", &Tinter::burner); }
};

constexpr Color grey{0.5f, 0.5f, 0.5f, 1.0f};
constexpr Color dark{0.2f, 0.2f, 0.2f, 1.0f};

// Burner, Ring and Egg all name Burner.json, through two different component types, while Table
// uses another file and so shows whether a change leaks across materials.
const char* kitchen = R"({"objects": [
    {"name": "Stove", "children": [
        {"name": "Burner", "components": [{"type": "MeshRenderer", "mesh": "Cylinder",
                                            "material": {"asset": "materials/Burner.json"}}]},
        {"name": "Ring", "components": [{"type": "MeshRenderer", "material": {"asset": "materials/Burner.json"}}]}]},
    {"name": "Table", "components": [{"type": "MeshRenderer", "material": {"asset": "materials/Wood.json"}}]},
    {"name": "Egg", "components": [{"type": "Tinter", "burner": {"asset": "materials/Burner.json"}}]}
]})";

class MaterialTest : public RenderTest {
protected:
    MaterialTest() {
        // Has to happen before a scene is loaded, since the kitchen text names the component by
        // its type string.
        Types::Register<Tinter>();
        folder.Write("materials/Burner.json", R"({"color": [0.2, 0.2, 0.2, 1], "shader": "lit"})");
        folder.Write("materials/Wood.json", R"(// no alpha: opaque
            {"color": [0.6, 0.4, 0.2], "shader": "unlit"})");
    }
    // Resolves the instance afresh on each call, so after a reload it gives the new scene's copy
    // and no pointer to the old one is kept.
    Material* EggBurner() {
        Tinter& egg = Get<Tinter>("Egg");
        return Material::Instance(egg, egg.burner);
    }
};

TEST_F(MaterialTest, HoldersInOneSceneShareOneInstanceAndTheAssetStaysUntouched) {
    Load(kitchen);
    MeshRenderer& burner = Get<MeshRenderer>("Stove/Burner");
    EggBurner()->color = grey;

    // Pointer equality is the real claim here; equal colours alone could come from two separate
    // copies.
    EXPECT_EQ(burner.sceneMaterial(), EggBurner());
    EXPECT_EQ(burner.DrawColor(), grey);
    EXPECT_EQ(Get<MeshRenderer>("Stove/Ring").DrawColor(), grey);
    // The file gives three numbers, so the fourth, alpha, comes out as 1.
    EXPECT_EQ(Get<MeshRenderer>("Table").DrawColor(), (Color{0.6f, 0.4f, 0.2f, 1.0f}));
    EXPECT_EQ(Get<MeshRenderer>("Table").sceneMaterial()->shader, "unlit");
    EXPECT_EQ(burner.material->color, dark); // the shared asset is a template
    EXPECT_EQ(burner.sceneMaterial()->source(), burner.material.get());

    // A copy made inside the scene joins the scene's instance.
    GameObject& copy = Instantiate(Object("Stove"), world, {2, 0, 0}, Quat::Identity());
    EXPECT_EQ(copy.transform().Find("Burner")->gameObject().GetComponent<MeshRenderer>()->DrawColor(), grey);

    burner.overrideColor = true;
    burner.color = Color{1, 0, 0, 1};
    EXPECT_EQ(burner.DrawColor(), (Color{1, 0, 0, 1}));
    // The override belongs to one renderer: it changes what that renderer draws and leaves the
    // shared instance grey.
    EXPECT_EQ(EggBurner()->color, grey);
}

TEST_F(MaterialTest, AReloadStartsFromFreshCopies) {
    // Between frames the old scene is freed at once; inside a frame it is only marked destroyed until the end.
    for (bool insideFrame : {false, true}) {
        SCOPED_TRACE(insideFrame ? "reloaded inside a frame" : "reloaded between frames");
        world.UnloadScene();
        Load(kitchen);
        EggBurner()->color = grey;
        Frames(1);
        // Confirms the grey was really in place, so that finding dark after the reload proves a
        // fresh copy. An assert is used because the rest means nothing without it.
        ASSERT_EQ(Get<MeshRenderer>("Stove/Burner").DrawColor(), grey);

        if (insideFrame) {
            // The hook swaps the scene partway through the frame, in the animation phase.
            const int hook = world.AddPhaseHook(Phase::Animation, [this] {
                world.UnloadScene();
                Load(kitchen);
                EXPECT_EQ(EggBurner()->color, dark); // while the old holders' memory still lives
            });
            Frames(1);
            // Left in place, the hook would reload the scene again in later frames, including
            // those of a following pass.
            world.RemovePhaseHook(hook);
        } else {
            world.UnloadScene();
            Load(kitchen);
        }
        EXPECT_EQ(Get<MeshRenderer>("Stove/Burner").DrawColor(), dark);
        EXPECT_EQ(EggBurner()->color, dark);
        // Fresh must still mean shared: the new renderer and the new Egg have to agree on one
        // instance.
        EXPECT_EQ(Get<MeshRenderer>("Stove/Burner").sceneMaterial(), EggBurner());
    }
}

// Each case is written to its own file, Bad0.json to Bad4.json in table order, and the error must
// hold both that path and the reason. Separate names also keep one case from being answered by an
// earlier load of the same path.
TEST_F(MaterialTest, FilesThatAreNotMaterialsAreRefusedWithTheirPath) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[1, 2]", "a material is a JSON object"},
        {R"({"color": "red"})", "\"color\" expects [r, g, b, a]"},
        {R"({"color": [1, 0]})", "\"color\" expects [r, g, b, a]"},
        {R"({"shader": 3})", "\"shader\" expects a string"},
        {R"({"colour": [1, 0, 0, 1]})", "unknown key 'colour'"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = "materials/Bad" + std::to_string(n++) + ".json";
        folder.Write(path, c.text);
        std::string error;
        EXPECT_FALSE(assets->Load<Material>(path, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // A renderer whose material failed to load draws plain white.
    LogCapture capture;
    // The scene is built by hand from text, with the log captured first so the warning is seen.
    // Bad1.json is the second case, whose colour is a string.
    auto roots = SceneLoader::BuildSceneFromText(world, *assets,
                                                 R"({"objects": [{"name": "Box", "components": [{"type": "MeshRenderer",
            "material": {"asset": "materials/Bad1.json"}}]}]})",
                                                 "scenes/Test.json");
    world.Spawn(*roots.at(0));
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 1u);
    // The failed load leaves no instance at all, so the white below is the renderer's own
    // fallback.
    EXPECT_EQ(Get<MeshRenderer>("Box").sceneMaterial(), nullptr);
    EXPECT_EQ(Get<MeshRenderer>("Box").DrawColor(), Color::White());
}

} // namespace
} // namespace bistro::testing
