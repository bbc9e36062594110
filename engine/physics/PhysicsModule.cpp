/*
 * Registers the collider and rigid-body types with the reflection registry. The work sits in a
 * function-local static's initializer, so it runs on the first call only.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/data/Reflect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace bistro {

void RegisterPhysicsModule() {
    static const bool registered = [] {
        Types::Register<BoxCollider>();
        Types::Register<SphereCollider>();
        Types::Register<CapsuleCollider>();
        Types::Register<Rigidbody>();
        return true;
    }();
    (void)registered;
}

} // namespace bistro
