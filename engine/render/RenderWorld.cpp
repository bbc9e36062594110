/*
 * Drives the render module's work within a world. Two phase hooks run the particle systems and the
 * camera brains each frame, while switching a virtual camera on or off makes the brains choose
 * again outside that rhythm. The frame loops walk a copy of their list and check the live list
 * before each call, because a callback may unlist components. Material instances are cached by
 * asset address and last as long as some holder does.
 */
#include "engine/render/RenderWorld.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"

namespace bistro {

RenderWorld::RenderWorld(World& world) : world_(world) {
    // Both callbacks capture this, so the returned ids are kept for the destructor, which must
    // remove the hooks before the object goes.
    animationHook_ = world_.AddPhaseHook(Phase::Animation, [this] { AdvanceParticles(); });
    renderHook_ = world_.AddPhaseHook(Phase::Render, [this] { UpdateBrains(); });
}

RenderWorld::~RenderWorld() {
    world_.RemovePhaseHook(animationHook_);
    world_.RemovePhaseHook(renderHook_);
}

RenderWorld& RenderWorld::Of(const Component& c) { return c.world().System<RenderWorld>(); }

Camera* RenderWorld::MainCamera() const {
    // cameras_ is in enable order, so the first match is the earliest one.
    for (Camera* c : cameras_) {
        if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

VirtualCamera* RenderWorld::PickLiveCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : virtualCameras_) {
        if (!c->IsEligible()) {
            continue;
        }
        // With priorities 10, 10 and 5 and activation orders 3, 7 and 9, the camera with order 7
        // wins: the order only decides between equal priorities.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activationOrder() > best->activationOrder())) {
            best = c;
        }
    }
    return best;
}

std::shared_ptr<Material> RenderWorld::MaterialInstance(Component& holder, const AssetRef<Material>& asset) {
    if (!asset) {
        return nullptr;
    }
    // A reference that already holds a scene instance (code stored one back into a field) is that instance.
    if (asset->source()) {
        return asset.shared();
    }
    MaterialSlot& slot = materials_[asset.get()];
    // Dead holders go first, so that an empty list means nobody uses the old instance and a fresh
    // copy is due.
    std::erase_if(slot.holders, [](const Ref<Component>& h) { return !h; });
    if (!slot.instance || slot.holders.empty()) {
        slot.source = asset.shared();
        slot.instance = Material::InstanceOf(asset.shared());
    }
    if (std::find(slot.holders.begin(), slot.holders.end(), Ref<Component>(holder)) == slot.holders.end()) {
        slot.holders.emplace_back(holder);
    }
    return slot.instance;
}

void RenderWorld::Add(VirtualCamera& c) {
    // The list changes before the brains choose, so their choice already counts this camera.
    Insert(virtualCameras_, &c);
    RefreshBrains();
}

void RenderWorld::Remove(VirtualCamera& c) {
    Erase(virtualCameras_, &c);
    RefreshBrains();
}

void RenderWorld::RefreshBrains() {
    // Listeners of the brains' events may switch brains off: only those still listed run.
    const std::vector<CameraBrain*> snapshot = brains_;
    for (CameraBrain* b : snapshot) {
        if (std::find(brains_.begin(), brains_.end(), b) != brains_.end()) {
            b->ChooseLiveCamera();
        }
    }
}

void RenderWorld::AdvanceParticles() {
    const float dt = world_.time.deltaTime;
    const std::vector<ParticleSystem*> snapshot = particles_;
    for (ParticleSystem* p : snapshot) {
        if (std::find(particles_.begin(), particles_.end(), p) != particles_.end() && p->IsAlive()) {
            p->Simulate(dt);
        }
    }
}

void RenderWorld::UpdateBrains() {
    const float dt = world_.time.deltaTime;
    const std::vector<CameraBrain*> snapshot = brains_;
    for (CameraBrain* b : snapshot) {
        if (std::find(brains_.begin(), brains_.end(), b) != brains_.end() && b->IsAlive()) {
            b->FrameUpdate(dt);
        }
    }
}

} // namespace bistro
