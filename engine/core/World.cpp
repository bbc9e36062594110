#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace bistro {
namespace {
World* currentWorld = nullptr;

// Delays arrive as floats and frame deltas add up in doubles: a wait of 0.3 s must end in the frame whose clock
// reads 0.3, not one frame later because 0.3f is a hair above 0.3.
constexpr double kTimeSlack = 1e-5;

// Pre-order list of an object and its descendants; callbacks may reshape the tree, so steps walk this snapshot.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children()) {
        CollectSubtree(child->gameObject(), out);
    }
}
} // namespace

World::World() { currentWorld = this; }

World::World(Detached) {}

World::~World() {
    for (RoutineEntry& r : routines_) {
        if (r.handle) {
            r.handle.destroy();
        }
    }
    routines_.clear();
    // Components are freed without their disable steps: the world is gone, nothing may run on it any more.
    while (!objects_.empty()) {
        objects_.pop_back();
    }
    // Systems go after the objects that use them and before the hooks they added.
    systems_.clear();
    if (currentWorld == this) {
        currentWorld = nullptr;
    }
}

World* World::Current() { return currentWorld; }

// ---- objects --------------------------------------------------------------------------------------------------

GameObject& World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& go = *owned;
    go.ownerIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    go.transform_ = &static_cast<Transform&>(go.AddComponent(TypeOf<Transform>()));
    if (parent && !parent->IsAlive()) {
        // The dead branch is already on its way out and may have been collected for freeing: hanging the new
        // object under it would leave it pointing at freed memory. It goes with the branch instead.
        Log::Warning("CreateObject: '" + go.name() + "' is made under the destroyed object '" +
                     parent->gameObject().name() + "' and goes with it");
        roots_.push_back(&go);
        Destroy(go);
    } else if (parent) {
        go.transform_->parent_ = parent;
        parent->children_.push_back(go.transform_);
        go.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        roots_.push_back(&go);
    }
    return go;
}

void World::Spawn(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* o : subtree) {
        o->spawned_ = true;
    }
    for (GameObject* o : subtree) {
        Reconcile(*o);
    }
}

void World::MarkDestroyed(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        if (!o->IsAlive()) {
            continue;
        }
        ++o->activationEpoch_;
        for (auto& c : o->components_) {
            c->Object::MarkDestroyed();
        }
        o->Object::MarkDestroyed();
    }
}

void World::Destroy(GameObject& object) {
    if (!object.IsAlive()) {
        return;
    }
    MarkDestroyed(object);
    destroyQueue_.push_back(&object);
}

void World::DontDestroyOnLoad(GameObject& object) {
    if (object.parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: '" + object.name() + "'");
        return;
    }
    object.persistent_ = true;
}

void World::UnloadScene() {
    for (GameObject* root : Roots()) {
        if (!root->persistent_) {
            Destroy(*root);
        }
    }
    // Freeing now would pull the objects out from under the step that is running.
    if (!inSteps_) {
        FreeDestroyed();
    }
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (GameObject* r : roots_) {
        if (r->IsAlive()) {
            out.push_back(r);
        }
    }
    return out;
}

GameObject* World::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // Several roots may share a name (a persistent canvas and the scene's own): the first that has the path wins.
    for (GameObject* r : roots_) {
        if (r->IsAlive() && r->name() == first) {
            if (slash == std::string_view::npos) {
                return r;
            }
            if (Transform* t = r->transform().Find(path.substr(slash + 1))) {
                return &t->gameObject();
            }
        }
    }
    return nullptr;
}

size_t World::ObjectCount() const {
    return static_cast<size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->IsAlive(); }));
}

// ---- lifecycle ------------------------------------------------------------------------------------------------

void World::RegisterComponent(Component& c) {
    if (!c.gameObject_->IsAlive()) {
        // Added to an object already destroyed: it reads absent at once and never runs.
        c.Object::MarkDestroyed();
    }
    uint32_t hooks = c.type_->hooks;
    if (hooks & HookFixedUpdate) {
        fixedList_.push_back(&c);
    }
    if (hooks & HookUpdate) {
        updateList_.push_back(&c);
    }
    if (hooks & HookLateUpdate) {
        lateList_.push_back(&c);
    }
    if (hooks & HookApplicationPause) {
        pauseList_.push_back(&c);
    }
}

void World::UpdateActivity(GameObject& root) {
    // Settle every flag of the subtree first, then run the steps, so callbacks see a consistent hierarchy.
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<GameObject*> changed;
    for (GameObject* o : subtree) {
        GameObject* p = o->parent();
        bool active = o->activeSelf_ && (!p || p->activeInHierarchy_);
        if (active != o->activeInHierarchy_) {
            o->activeInHierarchy_ = active;
            if (!active) {
                ++o->activationEpoch_;
            }
            changed.push_back(o);
        }
    }
    for (GameObject* o : changed) {
        if (o->spawned_ && o->IsAlive()) {
            Reconcile(*o);
        }
    }
}

void World::Reconcile(GameObject& o) {
    // Components added by callbacks reconcile themselves; walk the ones present now.
    size_t count = o.components_.size();
    for (size_t i = 0; i < count && o.IsAlive(); ++i) {
        ReconcileComponent(*o.components_[i]);
    }
}

void World::ReconcileComponent(Component& c) {
    GameObject& o = *c.gameObject_;
    if (!c.IsAlive() || !o.spawned_) {
        return;
    }
    if (o.activeInHierarchy_ && !c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Each call may have switched or destroyed the object: decide from the state as it is now.
    bool desired = c.IsAlive() && o.activeInHierarchy_ && c.enabled_;
    if (desired == c.enabledState_) {
        return;
    }
    c.enabledState_ = desired;
    if (desired) {
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStarts_.push_back(&c);
        }
        c.OnEnable();
    } else {
        c.OnDisable();
    }
}

void World::RunPendingStarts() {
    while (!pendingStarts_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStarts_);
        for (Component* c : batch) {
            c->startQueued_ = false;
            if (c->IsAlive() && c->enabledState_ && !c->started_) {
                c->started_ = true;
                c->Start();
            }
        }
    }
}

template <class Fn> void World::RunList(std::vector<Component*>& list, Fn&& step) {
    // Components added during the walk join from the next frame; removals wait for the end of the frame.
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        Component* c = list[i];
        if (c->enabledState_ && c->started_ && c->IsAlive()) {
            step(*c);
        }
    }
}

void World::FreeDestroyed() {
    if (destroyQueue_.empty()) {
        return;
    }
    std::vector<GameObject*> doomed;
    // Disable and destroy steps may destroy more objects: repeat until the queue stays empty.
    while (!destroyQueue_.empty()) {
        std::vector<GameObject*> queue;
        queue.swap(destroyQueue_);
        std::vector<GameObject*> batch;
        for (GameObject* root : queue) {
            if (root->freeing_) {
                continue;
            }
            GameObject* p = root->parent();
            if (p && !p->IsAlive()) {
                continue; // an ancestor was destroyed too and frees the whole branch
            }
            size_t first = batch.size();
            CollectSubtree(*root, batch);
            for (size_t i = first; i < batch.size(); ++i) {
                batch[i]->freeing_ = true;
            }
        }
        // Callbacks may add components to these objects: walk by index, never by iterator.
        for (GameObject* o : batch) {
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.enabledState_) {
                    c.enabledState_ = false;
                    c.OnDisable();
                }
            }
        }
        for (GameObject* o : batch) {
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.awoken_) {
                    c.OnDestroy();
                }
            }
        }
        doomed.insert(doomed.end(), batch.begin(), batch.end());
    }

    // Everything about to be freed must read absent, whatever reached the branch since it was destroyed, so that
    // the lists below drop every pointer into it.
    for (GameObject* o : doomed) {
        for (auto& c : o->components_) {
            c->Object::MarkDestroyed();
        }
        o->Object::MarkDestroyed();
    }
    auto dead = [](Component* c) { return !c->IsAlive(); };
    std::erase_if(fixedList_, dead);
    std::erase_if(updateList_, dead);
    std::erase_if(lateList_, dead);
    std::erase_if(pauseList_, dead);
    std::erase_if(pendingStarts_, dead);
    for (RoutineEntry& r : routines_) {
        if (r.handle && !r.owner) {
            r.handle.destroy();
            r.handle = {};
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.target; });

    // Detach each freed branch from the survivors, then free children before their parents.
    for (GameObject* o : doomed) {
        Transform* p = o->transform_->parent_;
        if (!p) {
            std::erase(roots_, o);
        } else if (!p->gameObject().freeing_) {
            std::erase(p->children_, o->transform_);
        }
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        size_t index = (*it)->ownerIndex_;
        std::swap(objects_[index], objects_.back());
        objects_[index]->ownerIndex_ = index;
        objects_.pop_back();
    }
}

// ---- the frame ------------------------------------------------------------------------------------------------

int World::AddPhaseHook(Phase phase, std::function<void()> hook) {
    hooks_.push_back(HookEntry{nextHookId_, phase, std::make_shared<std::function<void()>>(std::move(hook))});
    return nextHookId_++;
}

void World::RemovePhaseHook(int id) {
    // While hooks run, the list keeps its shape (a removed hook is only marked) so the walk skips nobody.
    for (HookEntry& h : hooks_) {
        if (h.id == id) {
            h.removed = true;
        }
    }
    if (phaseDepth_ == 0) {
        std::erase_if(hooks_, [](const HookEntry& h) { return h.removed; });
    }
}

void World::RunPhase(Phase phase) {
    // Hooks added by hooks wait for the next time the phase runs; removed ones stop at once.
    const size_t count = hooks_.size();
    ++phaseDepth_;
    for (size_t i = 0; i < count; ++i) {
        if (hooks_[i].phase == phase && !hooks_[i].removed) {
            std::shared_ptr<std::function<void()>> fn = hooks_[i].fn;
            (*fn)();
        }
    }
    if (--phaseDepth_ == 0) {
        std::erase_if(hooks_, [](const HookEntry& h) { return h.removed; });
    }
}

void World::Frame(double realDelta) {
    currentWorld = this;
    inFrame_ = true;
    inSteps_ = true;

    double real = std::clamp(realDelta, 0.0, static_cast<double>(time.maximumDeltaTime));
    double scaled = real * std::max(0.0f, time.timeScale);
    time.unscaledDeltaTime = static_cast<float>(real);
    time.unscaledTime += real;
    time.deltaTime = static_cast<float>(scaled);
    time.time += scaled;

    // 1. platform events
    RunPhase(Phase::PlatformEvents);

    // 2. fixed steps
    const double step = time.fixedDeltaTime;
    time.fixedAccumulator += scaled;
    int steps = 0;
    const double frameTime = time.time;
    time.inFixedStep = true;
    time.deltaTime = time.fixedDeltaTime;
    while (step > 0.0 && time.fixedAccumulator + 1e-9 >= step && steps < time.maxFixedStepsPerFrame) {
        time.fixedAccumulator -= step;
        time.fixedTime += step;
        time.time = time.fixedTime; // inside a fixed step the game clock is the fixed clock
        ++steps;
        RunPendingStarts();
        RunList(fixedList_, [](Component& c) { c.FixedUpdate(); });
        RunPhase(Phase::FixedStep);
    }
    if (time.fixedAccumulator >= step && step > 0.0) {
        time.fixedAccumulator = std::fmod(time.fixedAccumulator, step); // beyond the cap: dropped
    }
    time.inFixedStep = false;
    time.time = frameTime;
    time.deltaTime = static_cast<float>(scaled);

    // 3. interface input
    RunPhase(Phase::InterfaceInput);

    // 4. pending starts, per-frame steps
    RunPendingStarts();
    RunList(updateList_, [](Component& c) { c.Update(); });

    // 5. delayed calls, routines, tweens
    RunInvokes();
    RunRoutines();
    RunPhase(Phase::Timers);

    // 6. animation, navigation, particles
    RunPhase(Phase::Animation);

    // 7. late steps
    RunList(lateList_, [](Component& c) { c.LateUpdate(); });

    // 8. render
    RunPhase(Phase::Render);

    // 9. end of frame
    inSteps_ = false;
    FreeDestroyed();
    RunPhase(Phase::SceneLoad);
    FreeDestroyed();
    RunPhase(Phase::FrameEnd);

    ++time.frameCount;
    inFrame_ = false;
}

// ---- delayed calls --------------------------------------------------------------------------------------------

void World::Invoke(Component& owner, std::string_view method, float seconds) {
    const MethodInfo* m = owner.Type().FindMethod(method);
    if (!m || m->args != MethodInfo::Args::None) {
        Log::Warning("Invoke: " + owner.Type().name + " has no method " + std::string(method) + " without arguments");
        return;
    }
    if (!owner.IsAlive()) {
        return; // it would be dropped anyway
    }
    // The method table may grow (and move) before the call is due: keep the method's place, not its address.
    const auto index = static_cast<size_t>(m - owner.Type().methods.data());
    InvokeEntry e{time.time + std::max(0.0f, seconds), invokeSequence_++, Ref<Component>(owner), index};
    auto at = std::upper_bound(invokes_.begin(), invokes_.end(), e, [](const InvokeEntry& a, const InvokeEntry& b) {
        return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
    });
    invokes_.insert(at, std::move(e));
}

void World::RunInvokes() {
    // Calls scheduled by the calls fired now wait for the next frame, even with no delay.
    size_t due = 0;
    while (due < invokes_.size() && invokes_[due].due <= time.time + kTimeSlack) {
        ++due;
    }
    if (due == 0) {
        return;
    }
    std::vector<InvokeEntry> firing(std::make_move_iterator(invokes_.begin()),
                                    std::make_move_iterator(invokes_.begin() + static_cast<std::ptrdiff_t>(due)));
    invokes_.erase(invokes_.begin(), invokes_.begin() + static_cast<std::ptrdiff_t>(due));
    for (InvokeEntry& e : firing) {
        if (Component* c = e.target.Get(); c && e.method < c->Type().methods.size()) {
            c->Type().methods[e.method].call(*c);
        }
    }
}

// ---- routines -------------------------------------------------------------------------------------------------

void World::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) {
        return;
    }
    if (!owner.IsAlive() || !owner.gameObject().activeInHierarchy()) {
        Log::Warning("StartCoroutine: '" + owner.gameObject().name() + "' is inactive; the routine does not run");
        h.destroy();
        return;
    }
    // The epoch is taken before the first step: a routine that switches its own object off stops there.
    RoutineEntry entry{h, Ref<Component>(owner), Ref<GameObject>(owner.gameObject()),
                       owner.gameObject().activationEpoch_};
    h.promise().world = this;
    h.resume();
    if (h.done()) {
        std::exception_ptr error = h.promise().error;
        h.destroy();
        if (error) {
            std::rethrow_exception(error);
        }
        return;
    }
    routines_.push_back(std::move(entry));
}

void World::RunRoutines() {
    const size_t count = routines_.size();
    std::exception_ptr error;
    for (size_t i = 0; i < count; ++i) {
        Routine::Handle h = routines_[i].handle;
        if (!h) {
            continue;
        }
        // By index: game code run from here may start routines and move the list.
        auto live = [this, i] {
            const RoutineEntry& e = routines_[i];
            GameObject* go = e.object.Get();
            return e.owner && go && go->activeInHierarchy_ && go->activationEpoch_ == e.epoch;
        };
        if (!live()) {
            h.destroy();
            routines_[i].handle = {};
            continue;
        }
        const RoutineWait& w = h.promise().wait;
        bool ready = false;
        if (time.frameCount > w.frame) {
            switch (w.kind) {
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::NextFrame:
                ready = true;
                break;
            case RoutineWait::Kind::Seconds:
                ready = time.time + kTimeSlack >= w.until;
                break;
            case RoutineWait::Kind::Until:
                // The predicate is game code: it may have switched the owner off.
                ready = (!w.predicate || w.predicate()) && live();
                break;
            case RoutineWait::Kind::Async:
                ready = !w.operation || w.operation->isDone();
                break;
            }
        }
        if (!ready) {
            continue;
        }
        h.promise().world = this;
        h.resume();
        if (h.done()) {
            if (h.promise().error && !error) {
                error = h.promise().error;
            }
            h.destroy();
            routines_[i].handle = {};
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
    if (error) {
        std::rethrow_exception(error);
    }
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::NextFrame;
    wait.frame = world->WaitStamp();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Seconds s) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::Seconds;
    wait.until = world->time.time + s.seconds;
    wait.frame = world->WaitStamp();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Until u) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::Until;
    wait.predicate = std::move(u.predicate);
    wait.frame = world->WaitStamp();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::Async;
    wait.operation = std::move(op);
    wait.frame = world->WaitStamp();
    return {};
}

// ---- the application ------------------------------------------------------------------------------------------

void World::ApplicationPause(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    RunList(pauseList_, [paused](Component& c) { c.OnApplicationPause(paused); });
    auto listeners = pauseListeners_;
    for (auto& [id, fn] : listeners) {
        fn(paused);
    }
}

int World::AddPauseListener(std::function<void(bool)> listener) {
    pauseListeners_.emplace_back(nextHookId_, std::move(listener));
    return nextHookId_++;
}

void World::RemovePauseListener(int id) {
    std::erase_if(pauseListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Application::Quit() {
    if (World* w = World::Current()) {
        w->RequestQuit();
    }
}

} // namespace bistro
