#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"

namespace bistro {

class Camera;
class CameraBrain;
class Component;
class Material;
class MeshRenderer;
class OffscreenIndicator;
class Outline;
class ParticleSystem;
class VirtualCamera;
class Volume;

/// The render module's state in one world: the enabled cameras, virtual cameras, brains and drawables (what a drawing
/// backend reads), the scene's material instances, and the frame work of the module: particles advance at
/// Phase::Animation on game time, and every camera brain chooses its live camera and places its camera at
/// Phase::Render, headless too. A component is listed from its enable step to its disable step, so every listed
/// pointer is valid (a destroyed one stays listed, reading !IsAlive(), until its disable step at the end of the frame).
class RenderWorld final : public WorldSystem {
public:
    explicit RenderWorld(World& world);
    ~RenderWorld() override;

    /// The system of the world `c` lives in, made on first use.
    static RenderWorld& Of(const Component& c);

    /// Enabled cameras, in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    /// Enabled virtual cameras, in the order they were enabled.
    const std::vector<VirtualCamera*>& virtualCameras() const { return virtualCameras_; }
    /// Enabled camera brains.
    const std::vector<CameraBrain*>& brains() const { return brains_; }
    /// Enabled mesh renderers, particle systems, outlines, off-screen indicators and post volumes.
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    const std::vector<Outline*>& outlines() const { return outlines_; }
    const std::vector<OffscreenIndicator*>& indicators() const { return indicators_; }
    const std::vector<Volume*>& volumes() const { return volumes_; }

    /// The earliest enabled live camera whose object is tagged "MainCamera", or null.
    Camera* MainCamera() const;
    /// The virtual camera a brain should show now: the enabled one with the highest priority, ties going to the one
    /// enabled most recently; null when none is enabled.
    VirtualCamera* PickLiveCamera() const;

    /// The scene's instance of a shared material asset, made from the asset on first request and shared by every
    /// holder that asks while any earlier holder still lives; once every holder is gone (a scene load destroys them
    /// all), the next request gets a fresh copy, so edits never outlive the scene. Null for an empty reference.
    std::shared_ptr<Material> MaterialInstance(Component& holder, const AssetRef<Material>& asset);

    // ---- registration, called from the components' own enable and disable steps -------------------------------

    /// Lists an enabled camera; Remove takes it off.
    void Add(Camera& c) { Insert(cameras_, &c); }
    void Remove(Camera& c) { Erase(cameras_, &c); }
    /// Lists a virtual camera that became eligible and has every brain choose again at once; Remove likewise.
    void Add(VirtualCamera& c);
    void Remove(VirtualCamera& c);
    /// Lists an enabled brain (placed at frame step 8); Remove takes it off.
    void Add(CameraBrain& b) { Insert(brains_, &b); }
    void Remove(CameraBrain& b) { Erase(brains_, &b); }
    /// Lists an enabled drawable; Remove takes it off. A listed particle system advances at frame step 6.
    void Add(MeshRenderer& r) { Insert(renderers_, &r); }
    void Remove(MeshRenderer& r) { Erase(renderers_, &r); }
    void Add(ParticleSystem& p) { Insert(particles_, &p); }
    void Remove(ParticleSystem& p) { Erase(particles_, &p); }
    void Add(Outline& o) { Insert(outlines_, &o); }
    void Remove(Outline& o) { Erase(outlines_, &o); }
    void Add(OffscreenIndicator& i) { Insert(indicators_, &i); }
    void Remove(OffscreenIndicator& i) { Erase(indicators_, &i); }
    void Add(Volume& v) { Insert(volumes_, &v); }
    void Remove(Volume& v) { Erase(volumes_, &v); }

    /// A number that grows with every call: virtual cameras take one at each enable step (recency).
    uint64_t NextSerial() { return ++serial_; }

private:
    template <class T> static void Insert(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) {
            list.push_back(item);
        }
    }
    template <class T> static void Erase(std::vector<T*>& list, T* item) { std::erase(list, item); }
    /// Every enabled brain re-chooses its live camera at once (a virtual camera was switched on or off).
    void RefreshBrains();
    void AdvanceParticles();
    void UpdateBrains();

    struct MaterialSlot {
        std::shared_ptr<Material> source; ///< kept so the key's address cannot be reused by another asset
        std::shared_ptr<Material> instance;
        std::vector<Ref<Component>> holders;
    };

    World& world_;
    std::vector<Camera*> cameras_;
    std::vector<VirtualCamera*> virtualCameras_;
    std::vector<CameraBrain*> brains_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Outline*> outlines_;
    std::vector<OffscreenIndicator*> indicators_;
    std::vector<Volume*> volumes_;
    std::map<const Material*, MaterialSlot> materials_;
    uint64_t serial_ = 0;
    int animationHook_ = 0;
    int renderHook_ = 0;
};

} // namespace bistro
