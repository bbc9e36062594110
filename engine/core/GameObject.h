#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace bistro {

class Transform;
class World;

/// A node of the scene: a name, a tag, a physics layer, its own active flag, a transform (its place in the
/// hierarchy) and components. Objects are made by a World (scene loads, Instantiate) and belong to it.
class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics layer 0..31 (2 is "Ignore Raycast").
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    /// The object's own flag.
    bool activeSelf() const { return activeSelf_; }
    /// Its own flag and every ancestor's are on.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// The game's main switch. Enable and disable steps run inside the call for every component whose activity in
    /// the hierarchy changes, descendants included; setting the state it already has does nothing.
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    /// The parent object, or null for a root.
    GameObject* parent() const;

    /// Adds a component of type T. On an object already brought to life and active, its set-up and enable steps
    /// run inside the call.
    template <class T> T& AddComponent() { return static_cast<T&>(AddComponent(TypeOf<T>())); }
    /// Adds a component from its type record (scene loading, instancing).
    Component& AddComponent(const TypeInfo& type);

    /// The first component of type T (or derived from it) on this object, or null.
    template <class T> T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) {
                return t;
            }
        }
        return nullptr;
    }
    /// The first component of type T on this object or a descendant (depth first); inactive ones only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    /// The first component of type T on this object or an ancestor.
    template <class T> T* GetComponentInParent() const;
    /// Every component of type T on this object and its descendants.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// The component of a registered type by record (data references "Path:Type").
    Component* GetComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Survives scene loads (set on roots through World::DontDestroyOnLoad).
    bool persistent() const { return persistent_; }
    /// The object has been brought to life by World::Spawn (scene load or Instantiate).
    bool spawned() const { return spawned_; }

private:
    friend class World;
    friend class Transform;
    GameObject(World& world, std::string name);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool spawned_ = false;
    bool persistent_ = false;
    bool freeing_ = false;         ///< part of a branch being freed at the end of the frame
    uint32_t activationEpoch_ = 0; ///< bumped each time the object stops being active: routines started before die
    size_t ownerIndex_ = 0;        ///< place in the world's object table
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace bistro

#include "engine/core/Transform.h"

namespace bistro {

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
        return nullptr;
    }
    if (T* t = GetComponent<T>()) {
        return t;
    }
    for (Transform* child : transform_->children()) {
        if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent()) {
        if (T* t = o->GetComponent<T>()) {
            return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) {
        return out;
    }
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) {
            out.push_back(t);
        }
    }
    for (Transform* child : transform_->children()) {
        auto more = child->gameObject().template GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

} // namespace bistro
