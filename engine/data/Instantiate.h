#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/data/Asset.h"

namespace bistro {

class Transform;
class World;

/// Deep-copies a hierarchy into `world` under `parent` (null: as a root) without bringing it to life: every object,
/// its flags, transform and components with their scene fields. References that point inside the original point at
/// the matching part of the copy; references outside are kept.
GameObject& CloneHierarchy(const GameObject& original, World& world, Transform* parent = nullptr);

/// Copies `original` (a live object or a prefab template) into `world`, places the copy's root at a world pose, and
/// brings it to life: its set-up and enable steps run inside the call, its start steps later.
GameObject& Instantiate(const GameObject& original, World& world, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
/// The same from a prefab, into the current world. Null when the prefab is absent.
GameObject* Instantiate(const PrefabRef& prefab, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
/// Instantiates a prefab and returns the component of type T on the copy's root (null when it has none).
template <class T>
T* Instantiate(const PrefabRef& prefab, const Vec3& position, const Quat& rotation, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(prefab, position, rotation, parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}

} // namespace bistro
