#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMeshBuilder.h"

namespace bistro {

/// A box of static scenery that the navigation mesh is built from, in its object's own space (the object's
/// position, rotation and scale place it). The mesh is built once the scene's objects exist, from every such box of
/// the world, active or not: it stands for baked level geometry, so a table switched on later already has its
/// place carved. A box that is added or destroyed makes the next need of the mesh rebuild it.
class NavMeshBox : public Component {
public:
    /// Centre of the box in the object's local space.
    Vec3 center{};
    /// Full size along the local axes (before the object's scale).
    Vec3 size{1.0f, 1.0f, 1.0f};

    /// The box's corners in world space as its transform places it now.
    NavBox WorldBox() const;

    /// Tells the world's navigation that its geometry changed.
    void Awake() override;
    ~NavMeshBox() override;

    static void Reflect(Reflector<NavMeshBox>& r);
};

} // namespace bistro
