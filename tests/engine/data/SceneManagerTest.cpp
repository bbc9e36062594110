#include "engine/data/SceneManager.h"

#include "tests/engine/data/DataFixture.h"

namespace bistro::testing {
namespace {

/// A persistent singleton: the first copy keeps the instance, a later copy destroys itself in its set-up.
class Keeper : public Component {
public:
    static inline Ref<Keeper> instance;
    int frames = 0;
    int ticks = 0;
    void Awake() override {
        // The Ref tests false once its object is gone, so a new Keeper can then take over. The
        // early return keeps a duplicate from claiming the instance or becoming persistent.
        if (instance) {
            world().Destroy(gameObject());
            return;
        }
        instance = Ref<Keeper>(this);
        world().DontDestroyOnLoad(gameObject());
    }
    void Start() override {
        StartCoroutine(Count());
        // The method is found by name, so "Tick" must match the name registered in Reflect.
        Invoke("Tick", 0.5f);
    }
    void Update() override { ++frames; }
    void Tick() { ++ticks; }
    Routine Count() {
        for (;;) {
            // Suspends before counting, so routineSteps rises by one each time a later frame
            // resumes the routine.
            co_await NextFrame{};
            ++routineSteps;
        }
    }
    int routineSteps = 0;
    static void Reflect(Reflector<Keeper>& r) { r.Method("Tick", &Keeper::Tick); }
};

/// Asks for a scene load from its per-frame step and records that the step ran to its end.
class Loader : public Component {
public:
    std::string scene;
    bool async = false;
    bool finished = false;
    std::shared_ptr<AsyncOperation> operation;
    void Update() override {
        // A stored operation stops the asynchronous request from being repeated each frame. The
        // synchronous branch stores none and relies on the scene change to remove this object.
        if (scene.empty() || operation) {
            return;
        }
        if (async) {
            operation = SceneManager::LoadSceneAsync(scene);
        } else {
            SceneManager::LoadScene(scene);
        }
        finished = true;
    }
    static void Reflect(Reflector<Loader>& r) { r.Field("scene", &Loader::scene).Field("async", &Loader::async); }
};

class SceneManagerTest : public DataTest {
protected:
    SceneManagerTest() {
        Types::Register<Keeper>();
        Types::Register<Loader>();
        // Static state outlives a test, so an old instance is cleared before a new Keeper wakes.
        Keeper::instance = nullptr;
        folder.Write("scenes/First.json", R"({"objects": [
            {"name": "Keeper", "components": [{"type": "Keeper"}]},
            {"name": "Menu", "components": [{"type": "Journal", "note": "first"}, {"type": "Loader"}]}]})");
        folder.Write("scenes/Second.json", R"({"objects": [
            {"name": "Keeper", "components": [{"type": "Keeper"}]},
            {"name": "Hall", "components": [{"type": "Journal", "note": "second"}]}]})");
        settings.buildList = {"First", "Second"};
    }
    ProjectSettings settings;
};

TEST_F(SceneManagerTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    SceneManager scenes(world, *assets, settings);
    ASSERT_TRUE(scenes.LoadFirstScene());
    world.Frame(0.3);
    Keeper* keeper = Keeper::instance.Get();
    ASSERT_NE(keeper, nullptr);
    Ref<Journal> first(&Get<Journal>("Menu"));

    Get<Loader>("Menu").scene = "Second";
    world.Frame(0.3);
    // The requesting step ran to its end; the load happened after it, within the same frame.
    EXPECT_FALSE(first);
    EXPECT_EQ(scenes.activeScene(), "Second");
    ASSERT_NE(world.Find("Hall"), nullptr);
    EXPECT_EQ(Journal::entries.back(), "OnEnable second");
    EXPECT_NE(std::find(Journal::entries.begin(), Journal::entries.end(), "OnDisable first"), Journal::entries.end());

    // The persistent object kept its state, routine and delayed call; the new scene's copy destroyed itself.
    EXPECT_EQ(Keeper::instance.Get(), keeper);
    EXPECT_EQ(world.Roots().size(), 2u);
    int steps = keeper->routineSteps;
    world.Frame(0.3);
    EXPECT_EQ(keeper->routineSteps, steps + 1);
    EXPECT_EQ(keeper->ticks, 1);
    EXPECT_EQ(keeper->frames, 3);
}

TEST_F(SceneManagerTest, LoadSceneAsyncIsDoneOnceTheSceneIsInPlace) {
    SceneManager scenes(world, *assets, settings);
    ASSERT_TRUE(scenes.LoadFirstScene());
    auto* loader = &Get<Loader>("Menu");
    loader->scene = "Second";
    loader->async = true;
    world.Frame(1.0 / 60);
    ASSERT_TRUE(loader->operation);
    std::shared_ptr<AsyncOperation> op = loader->operation;
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(scenes.activeScene(), "First");
    world.Frame(1.0 / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(scenes.activeScene(), "Second");
}

TEST_F(SceneManagerTest, UnknownOrUnreadableScenesLeaveTheRunningSceneInPlace) {
    SceneManager scenes(world, *assets, settings);
    ASSERT_TRUE(scenes.LoadFirstScene());
    LogCapture logs;
    EXPECT_FALSE(scenes.LoadNow("Nowhere"));
    EXPECT_TRUE(logs.Contains("LoadScene: no scene named 'Nowhere' in the build list"));
    std::filesystem::remove(folder.path() / "scenes/Second.json");
    EXPECT_FALSE(scenes.LoadNow("Second"));
    EXPECT_EQ(scenes.activeScene(), "First");
    EXPECT_NE(world.Find("Menu"), nullptr);
}

TEST_F(SceneManagerTest, TheNextSceneIsBuiltFromItsFileAsItIsWhenLoaded) {
    // The next scene of the build list is read ahead; a file changed since then must still load as it is now.
    SceneManager scenes(world, *assets, settings);
    ASSERT_TRUE(scenes.LoadFirstScene());
    folder.Write("scenes/Second.json", R"({"objects": [{"name": "Porch"}, {"name": "Yard"}, {"name": "Porch"}]})");
    LogCapture logs;
    ASSERT_TRUE(scenes.LoadNow("Second"));
    EXPECT_NE(world.Find("Yard"), nullptr);
    EXPECT_EQ(world.Find("Hall"), nullptr);
    EXPECT_TRUE(logs.Contains("scenes/Second.json: Porch: another root object has the same name"));

    // Loaded again unchanged, with its text read ahead once more after the first scene.
    ASSERT_TRUE(scenes.LoadNow("First"));
    folder.Write("scenes/Second.json", "{\"objects\": [{\"name\": \"Hall\"},]}");
    EXPECT_TRUE(scenes.LoadNow("Second"));
    EXPECT_TRUE(logs.Contains("scenes/Second.json: not valid JSON"));
    EXPECT_TRUE(world.Roots().size() <= 1u);
}

} // namespace
} // namespace bistro::testing
