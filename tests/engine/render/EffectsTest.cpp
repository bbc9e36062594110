/*
 * Loads small JSON scenes and checks the state that particle, volume, outline and
 * offscreen-indicator components expose to game code and the backend. The particle tests step
 * frames with chosen deltas, so times and particle counts can be worked out by hand from rate,
 * lifetime and duration. The remaining tests run no frames after loading: they change a component
 * or object and read the result straight back from the component or from the render world's lists.
 */
#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenIndicator.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Volume.h"
#include "tests/engine/render/RenderFixture.h"

namespace bistro::testing {
namespace {

class EffectsTest : public RenderTest {};

TEST_F(EffectsTest, APlayOnAwakeSystemPlaysFromTheStartEachTimeItsObjectIsSwitchedOn) {
    // The object loads inactive, so switching it on is what triggers the play. The defaults for
    // playing on awake are left in force.
    Load(R"({"objects": [{"name": "Marker", "active": false, "components": [
        {"type": "ParticleSystem", "loop": true, "duration": 2, "startLifetime": 1, "emissionRate": 10}]}]})");
    ParticleSystem& fx = Get<ParticleSystem>("Marker");
    EXPECT_FALSE(fx.isPlaying());

    Object("Marker").SetActive(true);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_EQ(fx.particleCount(), 0);
    Frames(5, 0.11);
    EXPECT_NEAR(fx.time(), 0.55f, 1e-4f);
    // At 10 particles a second, 0.55 s yields 5.5, and the unfinished one does not count.
    EXPECT_EQ(fx.particleCount(), 5);
    Frames(20, 0.11); // past the first cycle: it loops, with one lifetime's worth out
    EXPECT_TRUE(fx.isEmitting());
    // 25 frames of 0.11 s make 2.75 s; less one 2 s cycle leaves 0.75.
    EXPECT_NEAR(fx.time(), 0.75f, 1e-3f);
    // Each particle lives 1 s, so the count settles at rate times lifetime: 10 x 1.
    EXPECT_EQ(fx.particleCount(), 10);

    Object("Marker").SetActive(false);
    EXPECT_FALSE(fx.isPlaying());
    // Switching the object off clears the particles at once, unlike Stop(), which lets them live
    // out their time.
    EXPECT_EQ(fx.particleCount(), 0);
    Object("Marker").SetActive(true);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_FLOAT_EQ(fx.time(), 0.0f);
}

TEST_F(EffectsTest, AOneShotBurstRunsItsDurationOnGameTimeAndEnds) {
    Load(R"({"objects": [{"name": "PourStream", "components": [{"type": "ParticleSystem", "playOnAwake": false,
        "loop": false, "duration": 1.2, "startLifetime": 0.5, "emissionRate": 20}]}]})");
    ParticleSystem& stream = Get<ParticleSystem>("PourStream");
    Frames(3);
    EXPECT_FALSE(stream.isPlaying());
    EXPECT_EQ(stream.particleCount(), 0);

    stream.Play();
    Frames(10, 0.1);
    EXPECT_TRUE(stream.isEmitting());
    // With the time scale at zero, ten more frames must leave the stream at 1.0 s.
    world.time.timeScale = 0.0f;
    Frames(10, 0.1);
    EXPECT_NEAR(stream.time(), 1.0f, 1e-4f);
    world.time.timeScale = 1.0f;
    stream.Play(); // already emitting: no restart
    Frames(3, 0.1);
    EXPECT_FALSE(stream.isEmitting());
    EXPECT_TRUE(stream.isPlaying()); // its last particles are still out
    // The clock stands at 1.3 s and emission ended at 1.2 s. Particles born after 0.8 s are still
    // within their 0.5 s lifetime, so 0.4 s x 20 = 8 remain.
    EXPECT_EQ(stream.particleCount(), 8);
    // This reaches 1.8 s, past the last possible death at 1.2 + 0.5 = 1.7 s.
    Frames(5, 0.1);
    EXPECT_FALSE(stream.isPlaying());
    EXPECT_EQ(stream.particleCount(), 0);

    stream.Play();
    Frames(2, 0.1);
    stream.Stop();
    EXPECT_FALSE(stream.isPlaying());
    EXPECT_EQ(stream.particleCount(), 4); // stopped, not cleared: they fade out
    Frames(6, 0.1);
    EXPECT_EQ(stream.particleCount(), 0);
}

TEST_F(EffectsTest, TheDepthOfFieldFlagIsReachableFromTheVolume) {
    Load(R"({"objects": [
        {"name": "GlobalVolume", "components": [{"type": "Volume", "isGlobal": true,
            "profile": {"depthOfField": [{"active": false, "focusDistance": 0.5}]}}]},
        {"name": "Plain", "components": [{"type": "Volume"}]}
    ]})");
    Volume& volume = Get<Volume>("GlobalVolume");
    DepthOfField* dof = volume.TryGetDepthOfField();
    ASSERT_NE(dof, nullptr);
    EXPECT_FALSE(dof->active);
    EXPECT_FLOAT_EQ(dof->focusDistance, 0.5f);
    dof->active = true;
    // Asking again shows the write went to the volume's own settings and not to a temporary copy.
    EXPECT_TRUE(volume.TryGetDepthOfField()->active);
    EXPECT_EQ(Get<Volume>("Plain").TryGetDepthOfField(), nullptr);
}

TEST_F(EffectsTest, DrawablesAreListedForTheBackendWhileEnabled) {
    Load(R"({"objects": [
        {"name": "Tray", "components": [{"type": "MeshRenderer"}, {"type": "Outline", "width": 3}]},
        {"name": "CookZone", "components": [{"type": "OffscreenIndicator"}]},
        {"name": "Sink", "components": [{"type": "OffscreenIndicator", "target": "Tray"}]}
    ]})");
    RenderWorld& render = world.System<RenderWorld>();
    Outline& outline = Get<Outline>("Tray");
    auto listed = [](const auto& list, const auto* item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    EXPECT_TRUE(listed(render.outlines(), &outline));
    EXPECT_TRUE(listed(render.renderers(), &Get<MeshRenderer>("Tray")));
    outline.SetEnabled(false);
    EXPECT_FALSE(listed(render.outlines(), &outline));
    Object("Tray").transform().SetPosition({4, 0, 1});
    // No frame runs after the move, so the target position must be read from the Tray when asked
    // for.
    EXPECT_EQ(Get<OffscreenIndicator>("Sink").TargetPosition(), (Vec3{4, 0, 1}));
    Get<OffscreenIndicator>("CookZone").SetEnabled(false);
    // Two indicators were loaded, and disabling CookZone leaves the one on Sink.
    EXPECT_EQ(render.indicators().size(), 1u);
}

} // namespace
} // namespace bistro::testing
