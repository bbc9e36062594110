// The ray query's exact shape tests over the broadphase's trees, checked against every collider tested in turn, the
// solids' own inside test and Bullet's general ray test, which the query used before.

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeRaycast.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace bistro::testing {
namespace {

using detail::ColliderRecord;

// The query as it ran through Bullet's rayTest: the nearest accepted convex hit, with triggers, masked layers and
// colliders containing the origin passed through.
class BulletClosest final : public btCollisionWorld::RayResultCallback {
public:
    BulletClosest(const BulletScene& scene, Vec3 from, LayerMask mask) : scene_(scene), from_(from), mask_(mask) {}

    bool needsCollision(btBroadphaseProxy*) const override { return true; }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* record = scene_.RecordOf(result.m_collisionObject, child);
        if (!record || result.m_hitFraction >= m_closestHitFraction || record->trigger ||
            !mask_.Contains(record->layer) || RayQuery::StartsInside(*record, from_)) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        best = record;
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    ColliderRecord* best = nullptr;
    btVector3 normal{0, 0, 0};

private:
    const BulletScene& scene_;
    Vec3 from_;
    LayerMask mask_;
};

class ExactRaycastTest : public PhysicsTest {
protected:
    std::mt19937 random{20261101};

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    Vec3 Point(float half) { return {Uniform(-half, half), Uniform(-half, half), Uniform(-half, half)}; }
    Vec3 Direction() {
        for (;;) {
            const Vec3 v = Point(1.0f);
            if (v.Length() > 0.1f && v.Length() <= 1.0f) {
                return v.Normalized();
            }
        }
    }

    /// A box, sphere or capsule with a random centre, size and axis on `object`; one in eight is a trigger.
    Collider& AddSolid(GameObject& object) {
        Collider* collider = nullptr;
        switch (random() % 3) {
        case 0: {
            auto& box = object.AddComponent<BoxCollider>();
            box.size = {Uniform(0.05f, 3.0f), Uniform(0.05f, 3.0f), Uniform(0.05f, 3.0f)};
            collider = &box;
            break;
        }
        case 1: {
            auto& sphere = object.AddComponent<SphereCollider>();
            sphere.radius = Uniform(0.05f, 1.5f);
            collider = &sphere;
            break;
        }
        default: {
            auto& capsule = object.AddComponent<CapsuleCollider>();
            capsule.radius = Uniform(0.05f, 1.0f);
            capsule.height = Uniform(0.0f, 4.0f);
            capsule.direction = static_cast<int>(random() % 3);
            collider = &capsule;
            break;
        }
        }
        collider->center = random() % 2 ? Point(0.5f) : Vec3::Zero();
        collider->isTrigger = random() % 8 == 0;
        return *collider;
    }

    /// Objects turned, scaled (unevenly, some mirrored) and on a few layers, some under a turned and scaled parent,
    /// and kinematic bodies carrying two or three solids each.
    void BuildScene(int statics, int bodies) {
        const int layers[] = {0, 0, 0, 1, 2, 4};
        for (int i = 0; i < statics; ++i) {
            Transform* parent = nullptr;
            if (random() % 4 == 0) {
                GameObject& group = world.CreateObject("Group" + std::to_string(i));
                group.transform().SetPosition(Point(8.0f));
                group.transform().SetRotation(Quat::Euler(Point(180.0f)));
                group.transform().SetLocalScale(Vec3::One() * Uniform(0.5f, 2.0f));
                world.Spawn(group);
                parent = &group.transform();
            }
            GameObject& o = world.CreateObject("Solid" + std::to_string(i), parent);
            o.SetLayer(layers[random() % 6]);
            o.transform().SetPosition(Point(10.0f));
            o.transform().SetRotation(Quat::Euler(Point(180.0f)));
            const Vec3 scale{Uniform(0.3f, 2.0f), Uniform(0.3f, 2.0f), Uniform(0.3f, 2.0f)};
            o.transform().SetLocalScale(random() % 6 == 0 ? Vec3{-scale.x, scale.y, scale.z} : scale);
            AddSolid(o);
            world.Spawn(o);
        }
        for (int i = 0; i < bodies; ++i) {
            GameObject& o = world.CreateObject("Body" + std::to_string(i));
            o.transform().SetPosition(Point(8.0f));
            o.transform().SetRotation(Quat::Euler(Point(180.0f)));
            o.AddComponent<Rigidbody>().isKinematic = true;
            AddSolid(o);
            for (int c = 0, extra = 1 + static_cast<int>(random() % 2); c < extra; ++c) {
                GameObject& part = world.CreateObject("Part" + std::to_string(c), &o.transform());
                part.transform().SetLocalPosition(Point(1.5f));
                part.transform().SetLocalRotation(Quat::Euler(Point(180.0f)));
                part.transform().SetLocalScale(Vec3::One() * Uniform(0.5f, 1.5f));
                AddSolid(part);
            }
            world.Spawn(o);
        }
        Steps(1);
    }

    /// Where the simulation places a collider's solid.
    static btTransform PoseOf(const ColliderRecord& record) {
        return record.object ? record.object->getWorldTransform()
                             : record.body->body->getWorldTransform() * record.local;
    }

    /// The nearest accepted entry found by testing every collider in turn, without the tree.
    static const ColliderRecord* EveryCollider(const BulletScene& scene, Vec3 origin, Vec3 direction, float length,
                                               LayerMask mask, float& distance) {
        const ColliderRecord* best = nullptr;
        distance = length;
        for (const auto& record : scene.colliders()) {
            ShapeHit hit;
            if (!record->trigger && mask.Contains(record->layer) && (record->object || record->body) &&
                !RayQuery::StartsInside(*record, origin) &&
                ShapeRaycast::Cast(record->scaled, PoseOf(*record), ToBt(origin), ToBt(direction), distance, hit)) {
                best = record.get();
                distance = hit.distance;
            }
        }
        return best;
    }

    /// True when `distance` along the ray is where it enters the collider: on its surface (`normal` there), and
    /// outside it a tenth of a millimetre before, measured across the surface.
    static bool EntersAt(const ColliderRecord& record, Vec3 origin, Vec3 direction, float distance, Vec3 normal) {
        const float back = 1e-4f / std::max(std::abs(Dot(normal, direction)), 0.05f);
        return RayQuery::StartsInside(record, origin + direction * (distance + 1e-5f)) &&
               !RayQuery::StartsInside(record, origin + direction * (distance - back));
    }

    /// True when the ray really goes into the collider somewhere near `distance` (Bullet's convex casts report
    /// hits up to a few centimetres short of the surface, and now and then on a solid the ray never enters).
    static bool GoesInNear(const ColliderRecord& record, Vec3 origin, Vec3 direction, float distance) {
        for (float step = -0.05f; step <= 0.1f; step += 0.001f) {
            if (RayQuery::StartsInside(record, origin + direction * (distance + step))) {
                return true;
            }
        }
        return false;
    }

    /// Casts `rays` random rays and checks each answer three ways: against every collider tested in turn, against
    /// the solids' own inside test, and against Bullet's ray test. Some rays start at a solid's centre, inside it.
    void CompareRandomRays(int rays) {
        BulletScene& scene = world.System<PhysicsSystem>().scene();
        std::vector<Vec3> centres;
        for (const auto& record : scene.colliders()) {
            centres.push_back(record->collider->bounds().center);
        }
        const LayerMask masks[] = {LayerMask::DefaultRaycastLayers(), LayerMask::Everything(), LayerMask{1u << 4}};
        int hits = 0;
        int agreed = 0;
        for (int i = 0; i < rays; ++i) {
            const Vec3 origin = i % 5 == 0 ? centres[random() % centres.size()] : Point(14.0f);
            const Vec3 direction = Direction();
            const float maxDistance = i % 2 ? Physics::Infinity : Uniform(0.5f, 25.0f);
            const LayerMask mask = masks[random() % 3];
            SCOPED_TRACE("ray " + std::to_string(i));
            RaycastHit hit;
            const bool exact = Physics::Raycast(origin, direction, hit, maxDistance, mask);
            const float length = std::min(maxDistance, 1000.0f);

            float everyDistance = 0.0f;
            const ColliderRecord* every = EveryCollider(scene, origin, direction, length, mask, everyDistance);
            ASSERT_EQ(exact, every != nullptr);
            if (exact) {
                ++hits;
                ASSERT_EQ(hit.collider, every->collider) << hit.gameObject()->name();
                EXPECT_NEAR(hit.distance, everyDistance, 1e-5f);
                EXPECT_TRUE(EntersAt(*every, origin, direction, hit.distance, hit.normal)) << hit.gameObject()->name();
                EXPECT_NEAR(hit.normal.Length(), 1.0f, 1e-5f);
                EXPECT_LT(Dot(hit.normal, direction), 0.0f);
                ExpectNear(hit.point, origin + direction * hit.distance, 1e-5f);
            }

            BulletClosest bullet(scene, origin, mask);
            scene.collisionWorld().rayTest(ToBt(origin), ToBt(origin + direction * length), bullet);
            const float bulletDistance = bullet.m_closestHitFraction * length;
            if (exact == (bullet.best != nullptr) && (!exact || hit.collider == bullet.best->collider)) {
                ++agreed;
                if (exact) {
                    EXPECT_NEAR(hit.distance, bulletDistance, 0.05f);
                }
                continue;
            }
            // Where they differ, Bullet's answer is the one the solids' own inside test refutes: its hit is on a
            // solid the ray does not enter there, or lies beyond the true nearest entry checked above.
            if (bullet.best && bulletDistance > length - 0.05f) {
                // Bullet's short hit near the end of the ray: the true entry lies beyond it.
                ShapeHit beyond;
                EXPECT_TRUE(ShapeRaycast::Cast(bullet.best->scaled, PoseOf(*bullet.best), ToBt(origin), ToBt(direction),
                                               length + 0.05f, beyond) &&
                            beyond.distance >= length);
            } else if (bullet.best && (!exact || bulletDistance < hit.distance - 0.05f)) {
                EXPECT_FALSE(GoesInNear(*bullet.best, origin, direction, bulletDistance))
                    << bullet.best->collider->gameObject().name() << " at " << bulletDistance;
            }
        }
        // The scene is dense enough that a good share of the rays hit something, and Bullet agrees on nearly all.
        EXPECT_GT(hits, rays / 6);
        EXPECT_GT(agreed, rays - rays / 100);
        RecordProperty("disagreements_with_bullet", rays - agreed);
    }
};

TEST_F(ExactRaycastTest, MatchesBulletsRayTestOverARandomScene) {
    BuildScene(120, 12);
    CompareRandomRays(4000);
}

TEST_F(ExactRaycastTest, MatchesBulletsRayTestAfterBodiesMoveAndScenerySwitches) {
    BuildScene(120, 8);
    BulletScene& scene = world.System<PhysicsSystem>().scene();
    for (const auto& body : scene.bodies()) {
        body->rigidbody->transform().SetPosition(Point(8.0f));
    }
    std::vector<Collider*> switched;
    for (size_t i = 0; i < scene.colliders().size(); i += 7) {
        switched.push_back(scene.colliders()[i]->collider);
    }
    for (Collider* collider : switched) {
        collider->SetEnabled(false);
    }
    CompareRandomRays(2000);
}

} // namespace
} // namespace bistro::testing
