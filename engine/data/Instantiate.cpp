/*
 * Copies object hierarchies in two passes. The first creates the objects and components and
 * records which copy belongs to which original; the second copies the reflected fields and
 * redirects their references through that record. Instantiate then sets the pose and spawns the
 * copy last, when its fields and place are final.
 */
#include "engine/data/Instantiate.h"

#include <unordered_map>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"

namespace bistro {
namespace {

// Index in the upper 32 bits, generation in the lower: index 5, generation 2 gives
// 0x0000000500000002. A reused index with a new generation therefore has a different key.
uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }

/// Originals to copies, for every object and component of the copied hierarchy.
using CopyMap = std::unordered_map<uint64_t, Object*>;

// Works from parent to child, since each copy needs its parent's transform. Fields wait for the
// second pass because they may refer to objects further down that have no copy yet.
void CopyObjects(const GameObject& original, World& world, Transform* parent, CopyMap& map,
                 std::vector<std::pair<const Component*, Component*>>& components) {
    GameObject& copy = world.CreateObject(original.name(), parent);
    copy.SetTag(original.tag());
    copy.SetLayer(original.layer());
    copy.SetActive(original.activeSelf());
    const Transform& from = original.transform();
    Transform& to = copy.transform();
    to.SetLocalPosition(from.localPosition());
    to.SetLocalRotation(from.localRotation());
    to.SetLocalScale(from.localScale());
    map[Key(original.Id())] = &copy;
    map[Key(from.Id())] = &to;
    for (const auto& c : original.components()) {
        // CreateObject has already made the transform, which is mapped above. Dead components and
        // types without a create entry get no copy, so references to them find no match in the map
        // and stay as they are.
        if (c.get() == &from || !c->IsAlive() || !c->Type().create) {
            continue;
        }
        Component& made = copy.AddComponent(c->Type());
        made.SetEnabled(c->enabled());
        map[Key(c->Id())] = &made;
        components.emplace_back(c.get(), &made);
    }
    for (Transform* child : from.children()) {
        // A dead child is left out together with everything below it.
        if (child->IsAlive()) {
            CopyObjects(child->gameObject(), world, &to, map, components);
        }
    }
}

/// Points references into the original at the matching part of the copy; leaves outside ones alone.
void Remap(const ValueType& type, void* value, const CopyMap& map) {
    switch (type.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef:
        if (auto it = map.find(Key(type.getRef(value))); it != map.end()) {
            type.setRef(value, it->second);
        }
        return;
    case ValueKind::Record:
        for (const FieldInfo& f : type.record->fields) {
            Remap(*f.type, f.address(value), map);
        }
        return;
    // Elements are visited one by one, so a reference inside a list of records is reached through
    // Array, then Record.
    case ValueKind::Array: {
        size_t n = type.size(value);
        for (size_t i = 0; i < n; ++i) {
            Remap(*type.element, type.at(value, i), map);
        }
        return;
    }
    case ValueKind::Binding:
        for (BindingCall& call : *type.calls(value)) {
            if (auto it = map.find(Key(call.target.Id())); it != map.end()) {
                // The cast holds because the map stores a component's copy under that component's
                // id. The method and argument stay as copied.
                call.target = Ref<Component>(static_cast<Component*>(it->second));
            }
        }
        return;
    default:
        return;
    }
}

} // namespace

GameObject& CloneHierarchy(const GameObject& original, World& world, Transform* parent) {
    CopyMap map;
    std::vector<std::pair<const Component*, Component*>> components;
    CopyObjects(original, world, parent, map, components);
    for (auto [from, to] : components) {
        const ComponentReflection* reflection = Types::Find(from->Type());
        // A component type without reflection keeps the state it got when it was added.
        if (!reflection) {
            continue;
        }
        for (const FieldInfo& field : reflection->fields) {
            // The cast only serves to get the address; the original is the source of the copy.
            void* src = field.address(const_cast<Component*>(from));
            void* dst = field.address(to);
            field.type->copy(dst, src);
            Remap(*field.type, dst, map);
        }
    }
    // CopyObjects maps the root before anything else, so the lookup succeeds.
    return static_cast<GameObject&>(*map.at(Key(original.Id())));
}

GameObject& Instantiate(const GameObject& original, World& world, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    GameObject& copy = CloneHierarchy(original, world, parent);
    // Placed before Spawn, so set-up steps that run inside it see the final pose.
    copy.transform().SetPosition(position);
    copy.transform().SetRotation(rotation);
    world.Spawn(copy);
    return copy;
}

GameObject* Instantiate(const PrefabRef& prefab, const Vec3& position, const Quat& rotation, Transform* parent) {
    World* world = World::Current();
    // Having no current world also gives null, not just an absent prefab.
    if (!prefab || !world) {
        return nullptr;
    }
    return &Instantiate(prefab->root(), *world, position, rotation, parent);
}

} // namespace bistro
