/*
 * Checks colour tweens that run on a scene's shared material instance. The Egg component starts
 * the tween and owns it, while the colour is mostly read through the Ring renderer, so the tests
 * also prove both use the same instance. One test plays a tween forwards and back; the other
 * unloads the scene under a running tween.
 */
#include "engine/render/MaterialTweens.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/RenderFixture.h"

namespace bistro::testing {
namespace {

/// Holds the burner material, as the egg recipe does, and starts the tweens on it.
class Burner : public Component {
public:
    AssetRef<Material> burner;
    static void Reflect(Reflector<Burner>& r) { r.Field("burner", &Burner::burner); }
};

class MaterialTweensTest : public RenderTest {
protected:
    MaterialTweensTest() {
        Types::Register<Burner>();
        folder.Write("materials/Burner.json", R"({"color": [0.2, 0.2, 0.2, 1]})");
    }
    void LoadStove() {
        Load(R"({"objects": [
            {"name": "Ring", "components": [{"type": "MeshRenderer", "material": {"asset": "materials/Burner.json"}}]},
            {"name": "Egg", "components": [{"type": "Burner", "burner": {"asset": "materials/Burner.json"}}]}]})");
    }
    // Dereferences the result directly, so LoadStove() must have run and the burner file must have
    // loaded.
    Material& Instance() {
        Burner& egg = Get<Burner>("Egg");
        return *Material::Instance(egg, egg.burner);
    }
};

TEST_F(MaterialTweensTest, TheColourTweenMovesTheSharedSceneInstanceAndPlaysBackToItsStart) {
    LoadStove();
    constexpr Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    constexpr Color red{1.0f, 0.0f, 0.0f, 1.0f};
    Instance().color = grey;
    // Linear easing makes progress even, and turning auto-kill off keeps the finished tween alive
    // so it can be played backwards below.
    Tweener heat =
        MaterialTweens::Color(&Get<Burner>("Egg"), Instance(), red, 1.0f).SetEase(Ease::Linear).SetAutoKill(false);
    Frames(5, 0.1);
    const Color mid = Get<MeshRenderer>("Ring").DrawColor();
    EXPECT_GT(mid.r, grey.r);
    EXPECT_LT(mid.r, red.r);
    // Red rises from 0.5 to 1 while green falls from 0.5 to 0, so at each moment the two have
    // moved equally far.
    EXPECT_NEAR(mid.r - grey.r, grey.g - mid.g, 1e-4f); // one straight line from grey to red
    Frames(10, 0.1);
    EXPECT_EQ(Get<MeshRenderer>("Ring").DrawColor(), red);

    heat.PlayBackwards();
    Frames(15, 0.1);
    EXPECT_EQ(Instance().color, grey);
}

TEST_F(MaterialTweensTest, ATweenDiesWithItsOwnerAndTheNextSceneStartsFresh) {
    LoadStove();
    Tweener heat = MaterialTweens::Color(&Get<Burner>("Egg"), Instance(), Color{1, 0, 0, 1}, 1.0f);
    Frames(2, 0.1);
    world.UnloadScene();
    LoadStove();
    // The tween had 0.8 s left, and 1.2 s pass here, so a survivor would have had time to turn the
    // new scene's ring red.
    Frames(12, 0.1);
    EXPECT_FALSE(heat.IsActive());
    EXPECT_EQ(Get<MeshRenderer>("Ring").DrawColor(), (Color{0.2f, 0.2f, 0.2f, 1.0f}));
}

} // namespace
} // namespace bistro::testing
