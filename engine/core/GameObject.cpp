#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace bistro {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Newest first, so the transform, made with the object, is the last to go: a component's destructor may still
    // read its object's place.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

GameObject* GameObject::parent() const {
    Transform* p = transform_->parent();
    return p ? &p->gameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    world_->UpdateActivity(*this);
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    std::unique_ptr<Component> c = type.create();
    c->gameObject_ = this;
    c->world_ = world_;
    // The first component of every object is its transform (World::CreateObject).
    c->transform_ = transform_ ? transform_ : static_cast<Transform*>(c.get());
    c->type_ = &type;
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->RegisterComponent(ref);
    if (spawned_) {
        world_->ReconcileComponent(ref);
    }
    return ref;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_) {
        if (c->IsAlive() && type.isInstance(*c)) {
            return c.get();
        }
    }
    return nullptr;
}

} // namespace bistro
