#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace bistro {

/// The points of the frame where engine modules plug in their work (see Frame for the order).
enum class Phase {
    PlatformEvents, ///< 1: input, focus, background/foreground, queued service callbacks, finished async loads
    FixedStep,      ///< 2: inside each fixed step, after FixedUpdate: the physics step and trigger reports
    InterfaceInput, ///< 3: button clicks and slider changes
    Timers,         ///< 5: after delayed calls and routines: the tween layer
    Animation,      ///< 6: animation, navigation agents, particles
    Render,         ///< 8: camera placement and drawing (windowed only)
    SceneLoad,      ///< 9: after deferred destruction: a requested scene load
    FrameEnd,       ///< 9: last: the preference store's flush
};

/// A module's per-world state (the tween layer, the input state, the audio device...), made on first use by
/// World::System<T>() with the world as its only constructor argument, and freed after the world's objects.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
};

/// Owns every object of the running game and runs the frame:
///  1 platform events; 2 fixed steps (pending starts, FixedUpdate, physics, triggers); 3 interface input;
///  4 pending starts, Update; 5 delayed calls, routines, tweens; 6 animation; 7 LateUpdate; 8 render;
///  9 deferred destruction, a requested scene load, the store's flush.
class World {
public:
    World();
    /// A world that does not become the current one (the asset database's template world).
    struct Detached {};
    explicit World(Detached);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world that runs the game: the one that ran the latest frame, else the most recently made one; null once
    /// that world is gone.
    static World* Current();

    Time time;

    // ---- objects ----------------------------------------------------------------------------------------------

    /// Makes an object (with its transform) under `parent`, or as a root. It is not alive in the lifecycle sense
    /// until Spawn brings it (and the hierarchy it heads) to life: build first, then spawn.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Brings a freshly built hierarchy to life: set-up and enable steps for its objects that are active in the
    /// hierarchy, in depth-first order; their start steps are queued for the next pending-start point.
    void Spawn(GameObject& root);
    /// Every handle to the object, its components and its descendants reads absent at once; their disable and
    /// destroy steps run and the memory is freed at the end of the frame. The calling step runs on.
    void Destroy(GameObject& object);
    /// Keeps a root object (and everything below it) across scene loads.
    void DontDestroyOnLoad(GameObject& object);
    /// Destroys every object that is not persistent and frees it at once (scene tear-down, end of frame); called from
    /// inside a step, the objects read absent at once and are freed at the end of the frame, as Destroy does.
    void UnloadScene();

    /// Root objects in creation order (destroyed ones excluded).
    std::vector<GameObject*> Roots() const;
    /// The object at "Root/Child/Grandchild", or null.
    GameObject* Find(std::string_view path) const { return Find(roots_, path); }
    /// The object at "Root/Child/Grandchild" below one of `roots` (a scene file's own), or null. Several live roots
    /// may share a name (a persistent canvas and the scene's own): the first that has the path wins.
    static GameObject* Find(const std::vector<GameObject*>& roots, std::string_view path);
    /// Number of live objects.
    size_t ObjectCount() const;

    // ---- the frame --------------------------------------------------------------------------------------------

    /// Runs one frame on `realDelta` seconds of real time (clamped to Time::maximumDeltaTime).
    void Frame(double realDelta);
    /// Adds work at a point of the frame; hooks of one phase run in the order they were added. Returns an id.
    int AddPhaseHook(Phase phase, std::function<void()> hook);
    /// Removes a hook added by AddPhaseHook; removed during its phase, it does not run from then on.
    void RemovePhaseHook(int id);

    // ---- routines and delayed calls -----------------------------------------------------------------------------

    /// Starts a routine owned by `owner`; its first step runs inside the call. On an inactive owner it does not run.
    void StartRoutine(Component& owner, Routine routine);
    /// Routines still waiting.
    size_t RoutineCount() const { return routines_.size(); }
    /// Calls `method` of the owner's type by name after `seconds` of game time (see Component::Invoke).
    void Invoke(Component& owner, std::string_view method, float seconds);
    /// Delayed calls still pending.
    size_t PendingInvokeCount() const { return invokes_.size(); }

    // ---- module systems ---------------------------------------------------------------------------------------

    /// The world's instance of a module system, made on first use (`explicit T(World&)`; it adds its phase hooks).
    template <class T> T& System() {
        static_assert(std::is_base_of_v<WorldSystem, T>, "a module system derives from WorldSystem");
        auto& slot = systems_[typeid(T)];
        if (!slot) {
            slot = std::make_unique<T>(*this);
        }
        return static_cast<T&>(*slot);
    }
    /// The system if it has been made, else null.
    template <class T> T* FindSystem() const {
        auto it = systems_.find(typeid(T));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // ---- the application --------------------------------------------------------------------------------------

    /// Asks the application to quit; honoured at the end of the frame (the calling step runs on).
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    /// The application goes to the background (true) or comes back (false): every active component gets its pause
    /// step, then the pause listeners run (the store flushes on going to the background).
    void ApplicationPause(bool paused);
    /// Runs on every background/foreground transition, after the components' pause steps.
    int AddPauseListener(std::function<void(bool)> listener);
    /// Removes a listener added by AddPauseListener (also from inside a pause step).
    void RemovePauseListener(int id);
    /// True between a pause(true) and the next pause(false).
    bool applicationPaused() const { return paused_; }

private:
    // Cleared in the destructor after the objects (which may reach their module's system as they go).
    std::map<std::type_index, std::unique_ptr<WorldSystem>> systems_;

    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend struct Routine::promise_type;

    struct HookEntry {
        int id;
        Phase phase;
        // Shared so a hook that adds or removes hooks while it runs keeps its own callable alive.
        std::shared_ptr<std::function<void()>> fn;
        bool removed = false;
    };
    struct RoutineEntry {
        Routine::Handle handle;
        Ref<Component> owner;
        Ref<GameObject> object;
        uint32_t epoch;
    };
    struct InvokeEntry {
        double due;
        uint64_t sequence;
        Ref<Component> target;
        size_t method; ///< index into the target type's method table, which only ever grows
    };

    void RegisterComponent(Component& c);
    void UpdateActivity(GameObject& root);
    void Reconcile(GameObject& root);
    void ReconcileComponent(Component& c);
    void RunPhase(Phase phase);
    void RunPendingStarts();
    template <class Fn> void RunList(std::vector<Component*>& list, Fn&& step);
    void RunInvokes();
    void RunRoutines();
    void FreeDestroyed();
    void MarkDestroyed(GameObject& object);
    /// The frame a routine that suspends now counts as suspended in: between frames, the one just finished.
    int64_t WaitStamp() const { return inFrame_ ? time.frameCount : time.frameCount - 1; }

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> fixedList_, updateList_, lateList_, pauseList_;
    std::vector<Component*> pendingStarts_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    uint64_t invokeSequence_ = 0;
    std::vector<HookEntry> hooks_;
    std::vector<std::pair<int, std::function<void(bool)>>> pauseListeners_;
    int nextHookId_ = 1;
    int phaseDepth_ = 0; ///< hooks running: removals wait until none does
    bool inFrame_ = false;
    bool inSteps_ = false; ///< between the start of a frame and its deferred destruction: nothing may be freed
    bool quitRequested_ = false;
    bool paused_ = false;
};

/// The application-level requests game code makes without holding the world.
namespace Application {
/// Asks the running world to quit at the end of the frame.
void Quit();
} // namespace Application

} // namespace bistro
