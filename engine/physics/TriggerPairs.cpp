/*
 * Works out which colliders overlap trigger zones and turns the change since the last report into
 * enter, stay and exit calls. Each zone is tested against the Bullet world, the hits become
 * ordered pairs of ids, and these are compared with the pairs kept from the previous run. Handlers
 * run only after all testing is done and the new pairs are stored, because they may change the
 * scene. Both lists must stay sorted by the same ordering, since the comparison uses binary
 * search.
 */
#include "engine/physics/TriggerPairs.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletScene.h"

namespace bistro {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::Key;
using detail::TagBody;
using detail::TagCollider;

namespace {

// Everything that overlaps one zone and may pair with it.
class TriggerContacts final : public btCollisionWorld::ContactResultCallback {
public:
    TriggerContacts(const BulletScene& scene, const ColliderRecord& zone,
                    std::vector<std::pair<ObjectId, ObjectId>>& out)
        : scene_(scene), zone_(zone), out_(out) {}

    // Bullet asks this for each broadphase candidate before the exact test. It replaces the
    // default group and mask filter, so the layer rules have to come from Pairs.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == TagCollider) {
            const auto* other = static_cast<const ColliderRecord*>(object->getUserPointer());
            return other != &zone_ && Pairs(*other);
        }
        if (object->getUserIndex() == TagBody) {
            const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
            return body != zone_.body; // a body's solids are judged one by one
        }
        return false;
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet can also report points that are near but still apart; a positive distance is a
        // gap, not an overlap.
        if (point.getDistance() > 0) {
            return 0;
        }
        // The zone may arrive on either side, so the other object is picked by comparison. For a
        // body, the index tells which of its solids was touched.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == zone_.object.get() ? w1 : w0;
        const ColliderRecord* record = scene_.RecordOf(other->getCollisionObject(), other->m_index);
        if (record && record != &zone_ && Pairs(*record)) {
            out_.emplace_back(zone_.id, record->id);
        }
        return 0;
    }

private:
    bool Pairs(const ColliderRecord& other) const {
        // Solids of one body never pair. The null test matters: two colliders without a body would
        // otherwise compare equal and be taken for the same body.
        return other.collider->IsAlive() && !(zone_.body && zone_.body == other.body) &&
               scene_.LayersCollide(zone_.layer, other.layer) && (scene_.Carried(zone_) || scene_.Carried(other));
    }

    const BulletScene& scene_;
    const ColliderRecord& zone_;
    std::vector<std::pair<ObjectId, ObjectId>>& out_;
};

} // namespace

// Puts the smaller key first, so keys 7 and 3 give {3, 7} whichever side found the other.
TriggerPairs::Pair TriggerPairs::MakePair(ObjectId x, ObjectId y) { return Key(x) < Key(y) ? Pair{x, y} : Pair{y, x}; }

bool TriggerPairs::Before(const Pair& p, const Pair& q) {
    return Key(p.a) != Key(q.a) ? Key(p.a) < Key(q.a) : Key(p.b) < Key(q.b);
}

// Erasing keeps the remaining order, so the list stays searchable. A forgotten pair gets no exit
// call, and if it is found overlapping again it counts as a new enter.
void TriggerPairs::Forget(ObjectId collider) {
    std::erase_if(pairs_, [&](const Pair& p) { return p.a == collider || p.b == collider; });
}

void TriggerPairs::Report(const BulletScene& scene, btCollisionWorld& world) {
    std::vector<std::pair<ObjectId, ObjectId>> found;
    for (const auto& record : scene.colliders()) {
        if (record->trigger && record->inWorld && record->collider->IsAlive()) {
            TriggerContacts contacts(scene, *record, found);
            world.contactTest(record->object.get(), contacts);
        }
    }
    std::vector<Pair> now;
    now.reserve(found.size());
    for (const auto& [x, y] : found) {
        now.push_back(MakePair(x, y));
    }
    // One pair can turn up once per contact point, and twice over when both sides are triggers.
    // Sorting brings the copies together so that unique can drop them.
    std::sort(now.begin(), now.end(), Before);
    now.erase(std::unique(now.begin(), now.end()), now.end());

    struct Report {
        Pair pair;
        Step step;
    };
    // Exits are queued first, then enters, then stays. If {3, 7} was stored and only {3, 9} is
    // found now, 3 and 7 get the exit before 3 and 9 get the enter.
    std::vector<Report> reports;
    for (const Pair& p : pairs_) {
        if (!std::binary_search(now.begin(), now.end(), p, Before)) {
            reports.push_back({p, Step::Exit});
        }
    }
    for (const Pair& p : now) {
        if (!std::binary_search(pairs_.begin(), pairs_.end(), p, Before)) {
            reports.push_back({p, Step::Enter});
        }
    }
    for (const Pair& p : now) {
        if (std::binary_search(pairs_.begin(), pairs_.end(), p, Before)) {
            reports.push_back({p, Step::Stay});
        }
    }
    // Stored before any handler runs, so a Forget made from a handler edits the new list while the
    // loop below walks its own copy.
    pairs_ = std::move(now);

    // Steps may switch off, destroy or move either side: each call checks that both are still in the world.
    for (const Report& report : reports) {
        auto* a = static_cast<Collider*>(Object::Resolve(report.pair.a));
        auto* b = static_cast<Collider*>(Object::Resolve(report.pair.b));
        if (!a || !b || !a->record_ || !b->record_) {
            continue;
        }
        Deliver(*a, report.step, *b);
        Deliver(*b, report.step, *a);
    }
}

void TriggerPairs::Deliver(Collider& to, Step step, Collider& other) {
    const auto present = [](const Collider& c) { return c.IsAlive() && c.record_ != nullptr; };
    const auto send = [&](GameObject& object) {
        // Indexed, with the size read again each round, because a handler may add or remove
        // components. Both colliders are checked again before every call, so delivery stops as
        // soon as one is gone.
        for (size_t i = 0; i < object.components().size(); ++i) {
            if (!present(to) || !present(other)) {
                return;
            }
            Component& c = *object.components()[i];
            if (!c.IsAlive()) {
                continue;
            }
            switch (step) {
            case Step::Enter:
                c.OnTriggerEnter(other);
                break;
            case Step::Stay:
                c.OnTriggerStay(other);
                break;
            case Step::Exit:
                c.OnTriggerExit(other);
                break;
            }
        }
    };
    GameObject& own = to.gameObject();
    BodyRecord* body = to.record_ ? to.record_->body : nullptr;
    GameObject* carrier = body ? &body->rigidbody->gameObject() : nullptr;
    send(own);
    // The body's object hears about it too, but not twice when the collider sits on that same
    // object.
    if (carrier && carrier != &own && present(to)) {
        send(*carrier);
    }
}

} // namespace bistro
