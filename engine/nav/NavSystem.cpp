/*
 * Turns the world's boxes into one Detour mesh and moves the agents over it with a crowd. Queries,
 * placement and the frame step first pass through EnsureMesh, which reaches Rebuild only when the
 * boxes or settings differ from those last built. Mesh bundles what belongs to one build, so a
 * rebuild drops it whole, then places the listed agents and plans their paths again. An agent's
 * slot_ is its index in the crowd, or -1 while it is listed but not placed. Paths are found at
 * once and written straight into the crowd's agent instead of going through the crowd's request
 * queue.
 */
#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Asset.h"
#include "engine/nav/NavBake.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavQuery.h"

namespace bistro {

namespace {
constexpr int kFirstCrowdCapacity = 32;
constexpr float kMaxAgentRadius = 1.0f;

// Walks the hierarchy depth first, parents before children. The order matters: Refresh compares
// the box lists element by element, so the same boxes in another order count as a change.
void Collect(const GameObject& object, NavBuildInput& input) {
    for (const auto& c : object.components()) {
        if (!c->IsAlive()) {
            continue;
        }
        if (auto* surface = dynamic_cast<const NavMeshSurface*>(c.get())) {
            input.walkable.push_back(surface->WorldBox());
        } else if (auto* obstacle = dynamic_cast<const NavMeshObstacle*>(c.get())) {
            input.obstacles.push_back(obstacle->WorldBox());
        }
    }
    for (const Transform* child : object.transform().children()) {
        if (child->gameObject().IsAlive()) {
            Collect(child->gameObject(), input);
        }
    }
}
} // namespace

// Members are destroyed in reverse order, so nav must stay declared before query and crowd, which
// hold plain pointers to it. The crowd stays null, with capacity 0, until Place first needs it.
struct NavSystem::Mesh {
    NavMeshPtr nav;
    QueryPtr query;
    CrowdPtr crowd;
    dtQueryFilter filter;
    int capacity = 0;
};

NavSystem::NavSystem(World& world) : world_(world) {
    hook_ = world.AddPhaseHook(Phase::Animation, [this] { Step(world_.time.deltaTime); });
}

NavSystem::~NavSystem() {
    // The world frees its objects before its systems: agents still listed were freed without their disable step.
    world_.RemovePhaseHook(hook_);
}

// Null in two cases: there is no mesh, or there is one but no agent has needed a crowd on it yet.
dtCrowd* NavSystem::crowd() const { return mesh_ ? mesh_->crowd.get() : nullptr; }
const dtNavMeshQuery* NavSystem::query() const { return mesh_ ? mesh_->query.get() : nullptr; }
bool NavSystem::hasMesh() const { return mesh_ != nullptr; }

size_t NavSystem::agentCount() const {
    return static_cast<size_t>(std::count_if(agents_.begin(), agents_.end(), [](auto* a) { return a->slot_ >= 0; }));
}

NavBuildInput NavSystem::Collect() const {
    NavBuildInput input;
    for (const GameObject* root : world_.Roots()) {
        bistro::Collect(*root, input);
    }
    return input;
}

void NavSystem::EnsureMesh() {
    // settings is a public field that can change without MarkDirty, so it is compared on each
    // call.
    if (dirty_ || !(settings == builtSettings_)) {
        Refresh();
    }
}

void NavSystem::Refresh() {
    // Cleared before the rebuild because Rebuild calls Place, which comes back through EnsureMesh.
    dirty_ = false;
    NavBuildInput input = Collect();
    // An empty world with default settings equals the initial built_ and builtSettings_; the build
    // count makes the first build run even then.
    if (builds_ > 0 && input == built_ && settings == builtSettings_) {
        return;
    }
    Rebuild(std::move(input));
}

// Works on freshly collected boxes and leaves the live mesh alone. The key is set even when the
// returned data is empty.
std::vector<unsigned char> NavSystem::Bake(uint64_t& key) const {
    const NavBuildInput input = Collect();
    key = NavBuildKey(input, settings);
    return BuildNavMeshData(input, settings);
}

// The file name is derived from the key, so after a change of boxes or settings another file is
// looked for. A file that does not exist is the ordinary case and gives null without a warning.
NavMeshPtr NavSystem::FromBake(uint64_t key) {
    const AssetDatabase* assets = AssetDatabase::Current();
    if (assets == nullptr) {
        return nullptr;
    }
    const std::string path = NavBake::FileName(key);
    // With an error code argument, exists() reports a file system error as false instead of
    // throwing.
    std::error_code ignored;
    if (!std::filesystem::exists(assets->Root() / path, ignored)) {
        return nullptr;
    }
    AssetFile file;
    std::string error;
    std::vector<unsigned char> data;
    NavMeshPtr nav;
    if (assets->ReadFile(path, file, error) && NavBake::Decode(file.text, key, data, error)) {
        nav = NavMeshFromData(data, polygons_);
        if (!nav) {
            error = "Detour refuses its mesh";
        }
    }
    if (!nav) {
        // Shared by every NavSystem in the process and keyed by full path, so later rebuilds that
        // meet the same unusable file stay quiet.
        static std::set<std::string> warned;
        if (warned.insert((assets->Root() / path).string()).second) {
            Log::Warning("baked navigation mesh '" + path + "': " + error + "; building the mesh instead");
        }
    }
    return nav;
}

void NavSystem::Rebuild(NavBuildInput input) {
    std::vector<NavMeshAgent*> agents = agents_;
    // Place returns early for an agent that still has a slot, so all slots are given up before the
    // old crowd goes. Unplace keeps hasPath_, arrived_ and pathEnd_, which the loop at the end
    // needs.
    for (NavMeshAgent* a : agents) {
        Unplace(*a);
    }
    mesh_.reset();
    // Both records must be current before any agent is placed: Place calls EnsureMesh, and
    // outdated settings there would start another rebuild from inside this one.
    built_ = std::move(input);
    builtSettings_ = settings;
    ++builds_;
    NavMeshPtr nav = FromBake(NavBuildKey(built_, settings));
    if (nav) {
        ++bakedLoads_;
    } else {
        nav = BuildNavMesh(built_, settings, polygons_);
    }
    if (nav) {
        auto mesh = std::make_unique<Mesh>();
        mesh->query = MakeQuery(*nav);
        mesh->nav = std::move(nav);
        mesh_ = std::move(mesh);
    }
    for (NavMeshAgent* a : agents) {
        const bool walking = a->hasPath_ && !a->arrived_;
        if (Place(*a) && walking) {
            // pathEnd_ is where the last plan ended. For a partial path that is the reachable end,
            // not the point first asked for.
            PlanPath(*a, a->pathEnd_);
        }
    }
}

// Only lists the agent; Place gives it a slot. The flag prevents a second entry, which would run
// the agent's step functions twice per frame.
void NavSystem::Register(NavMeshAgent& agent) {
    if (!agent.registered_) {
        agents_.push_back(&agent);
        agent.registered_ = true;
    }
}

void NavSystem::Unregister(NavMeshAgent& agent) {
    Unplace(agent);
    if (agent.registered_) {
        std::erase(agents_, &agent);
        agent.registered_ = false;
    }
}

bool NavSystem::Place(NavMeshAgent& agent) {
    // A first build places every listed agent itself, this one included.
    EnsureMesh();
    if (agent.slot_ >= 0) {
        return true;
    }
    if (!mesh_) {
        return false;
    }
    Vec3 at;
    dtPolyRef ref = 0;
    if (!NearestWidening(*mesh_->query, mesh_->filter, agent.transform().position(), ref, at)) {
        return false;
    }
    at = FreeSpot(ref, at, agent);
    // Capacity goes 32, 64, 128 and so on. With 32 agents placed, the next one unplaces them all,
    // and the nested Place calls find room in the 64 new slots without growing again.
    if (!mesh_->crowd || static_cast<int>(agentCount()) >= mesh_->capacity) {
        // A crowd has a fixed number of slots: a larger one takes over the placed agents where they stand.
        const int capacity = std::max(kFirstCrowdCapacity, mesh_->capacity * 2);
        std::vector<NavMeshAgent*> moved;
        for (NavMeshAgent* a : agents_) {
            if (a->slot_ >= 0) {
                moved.push_back(a);
                Unplace(*a);
            }
        }
        mesh_->crowd = MakeCrowd(*mesh_->nav, capacity, kMaxAgentRadius);
        mesh_->capacity = mesh_->crowd ? capacity : 0;
        for (NavMeshAgent* a : moved) {
            const bool walking = a->hasPath_ && !a->arrived_;
            if (Place(*a) && walking) {
                // The new crowd knows nothing of the old corridors, so agents that were walking
                // need a new plan.
                PlanPath(*a, a->pathEnd_);
            }
        }
        if (!mesh_->crowd) {
            return false;
        }
    }
    const dtCrowdAgentParams params = CrowdParams(agent.radius, agent.height, agent.speed, agent.acceleration);
    const int slot = mesh_->crowd->addAgent(&at.x, &params);
    if (slot < 0) {
        return false;
    }
    agent.slot_ = slot;
    agent.velocity_ = Vec3::Zero();
    agent.remainingStep_ = UINT64_MAX;
    const dtCrowdAgent* placed = mesh_->crowd->getAgent(slot);
    // Detour snaps the point to the mesh itself in addAgent, so the transform takes the crowd's
    // position rather than `at`.
    agent.WritePosition({placed->npos[0], placed->npos[1], placed->npos[2]});
    return true;
}

// May be called on an agent without a slot. The path state is kept so that a caller can plan the
// path again after placing the agent elsewhere.
void NavSystem::Unplace(NavMeshAgent& agent) {
    if (agent.slot_ >= 0 && crowd()) {
        crowd()->removeAgent(agent.slot_);
    }
    agent.slot_ = -1;
    agent.velocity_ = Vec3::Zero();
}

bool NavSystem::PlanPath(NavMeshAgent& agent, Vec3 target) {
    if (agent.slot_ < 0 || !mesh_ || !mesh_->crowd) {
        return false;
    }
    dtCrowdAgent* ag = mesh_->crowd->getEditableAgent(agent.slot_);
    const dtNavMeshQuery& q = *mesh_->query;
    dtPolyRef endRef = 0;
    Vec3 end;
    // A target within the tight tolerance counts as on the mesh. One further off is still accepted
    // at the nearest mesh point, but with a warning.
    const bool onMesh = NearestWithin(q, mesh_->filter, target, kOnMeshHorizontal, kOnMeshVertical, endRef, end);
    if (!onMesh && !NearestWidening(q, mesh_->filter, target, endRef, end)) {
        agent.Warn("no navigation mesh near the destination " + PointText(target));
        return false;
    }
    PathResult path = FindPath(q, mesh_->filter, ag->corridor.getFirstPoly(),
                               Vec3{ag->npos[0], ag->npos[1], ag->npos[2]}, endRef, end);
    if (path.polys.empty()) {
        agent.Warn("no path to the destination " + PointText(target));
        return false;
    }
    // At most one warning per plan: a target off the mesh is reported as such even if the path is
    // also partial. Both texts name path.end, where the agent really goes.
    if (!onMesh) {
        agent.Warn("the destination " + PointText(target) + " is off the navigation mesh; heading for " +
                   PointText(path.end));
    } else if (!path.complete) {
        agent.Warn("the destination " + PointText(target) + " cannot be reached; heading for " + PointText(path.end));
    }
    // reset() sets the corridor's position, which setCorridor() leaves alone, so it has to come
    // first.
    ag->corridor.reset(path.polys.front(), ag->npos);
    ag->corridor.setCorridor(&path.end.x, path.polys.data(), static_cast<int>(path.polys.size()));
    // Drops the cached wall segments, so the crowd gathers them afresh on its next update.
    ag->boundary.reset();
    ag->partial = !path.complete;
    // The last polygon of the path, not endRef: the crowd replans when a corridor about to run out
    // does not end at targetRef, which would recur for an unreachable destination.
    ag->targetRef = path.polys.back();
    dtVcopy(ag->targetPos, &path.end.x);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.0f;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    agent.pathEnd_ = path.end;
    agent.hasPath_ = true;
    agent.arrived_ = false;
    agent.remainingStep_ = UINT64_MAX;
    return true;
}

// Tries up to 216 candidates on eight rings and falls back to `at` when none is free, so the
// result can still overlap another agent.
Vec3 NavSystem::FreeSpot(unsigned ref, Vec3 at, const NavMeshAgent& agent) const {
    dtCrowd* c = crowd();
    if (!c) {
        return at;
    }
    float widest = 0.0f;
    auto occupied = [&](Vec3 p) {
        for (const NavMeshAgent* other : agents_) {
            if (other == &agent || other->slot_ < 0) {
                continue;
            }
            const dtCrowdAgent* o = c->getAgent(other->slot_);
            widest = std::max(widest, o->params.radius);
            // Agents block each other only on the same level: with heights of 1.8, one standing 3
            // m higher is ignored. Across, radii of 0.3 each make 0.55 m occupied and 0.62 m free.
            if (std::abs(o->npos[1] - p.y) < std::max(o->params.height, agent.height) &&
                std::hypot(o->npos[0] - p.x, o->npos[2] - p.z) < o->params.radius + agent.radius) {
                return true;
            }
        }
        return false;
    };
    if (!occupied(at)) {
        return at;
    }
    // Rings of candidate spots, each one agent width further out; a spot must be on the mesh and in a straight walk
    // from the requested one (not behind a wall).
    const float step = agent.radius + widest + 0.02f;
    for (int ring = 1; ring <= 8; ++ring) {
        const int count = 6 * ring;
        for (int i = 0; i < count; ++i) {
            const float angle = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(count);
            const float reach = step * static_cast<float>(ring);
            const Vec3 candidate{at.x + std::cos(angle) * reach, at.y, at.z + std::sin(angle) * reach};
            float t = 0.0f;
            float normal[3];
            int visited = 0;
            // raycast sets t to a huge value when it reaches the candidate and to the fraction
            // travelled when a wall stops it, so t below 1 means blocked.
            if (dtStatusFailed(
                    query()->raycast(ref, &at.x, &candidate.x, &mesh_->filter, &t, normal, nullptr, &visited, 0)) ||
                t < 1.0f) {
                continue;
            }
            NavPolyRef spotRef = 0;
            Vec3 spot;
            // Candidates keep the height of `at`, so agentClimb bounds how far the surface may
            // rise or fall there. Snapping can shift the spot slightly, hence the occupancy test
            // on `spot`.
            if (NearestWithin(*query(), mesh_->filter, candidate, 0.05f, settings.agentClimb, spotRef, spot) &&
                !occupied(spot)) {
                return spot;
            }
        }
    }
    return at;
}

void NavSystem::Step(float seconds) {
    EnsureMesh();
    // Written as a negation so that NaN is refused along with zero and negative times. The mesh
    // has been brought up to date by then, even while game time stands still.
    if (!(seconds > 0.0f) || !crowd()) {
        return;
    }
    ++steps_;
    // Agents are only touched by the navigation itself here (no game code runs), but a warp re-places one.
    const std::vector<NavMeshAgent*> agents = agents_;
    for (NavMeshAgent* a : agents) {
        a->BeforeCrowdStep();
    }
    // One update moves all agents together, so every BeforeCrowdStep must be done before it and
    // every AfterCrowdStep must wait for it.
    crowd()->update(seconds, nullptr);
    for (NavMeshAgent* a : agents) {
        a->AfterCrowdStep(seconds);
    }
}

bool NavSystem::Nearest(Vec3 point, Vec3 halfExtents, Vec3& nearest) {
    EnsureMesh();
    if (!mesh_) {
        return false;
    }
    NavPolyRef ref = 0;
    return NearestPoint(*mesh_->query, mesh_->filter, point, halfExtents, ref, nearest);
}

bool NavSystem::Path(Vec3 from, Vec3 to, Vec3 searchExtents, std::vector<Vec3>& corners, bool& complete) {
    // Reset before anything can fail, so a false return leaves no corners and complete false.
    corners.clear();
    complete = false;
    EnsureMesh();
    if (!mesh_) {
        return false;
    }
    const dtNavMeshQuery& q = *mesh_->query;
    NavPolyRef startRef = 0, endRef = 0;
    Vec3 start, end;
    if (!NearestPoint(q, mesh_->filter, from, searchExtents, startRef, start) ||
        !NearestPoint(q, mesh_->filter, to, searchExtents, endRef, end)) {
        return false;
    }
    PathResult path = FindPath(q, mesh_->filter, startRef, start, endRef, end);
    if (path.polys.empty()) {
        return false;
    }
    complete = path.complete;
    // Runs from the snapped start to path.end, which for a partial path is the reachable point
    // rather than `end`.
    corners = StraightPath(q, start, path.end, path.polys);
    return true;
}

} // namespace bistro
