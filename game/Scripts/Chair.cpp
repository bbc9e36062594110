/*
 * Brings customers to a chair by copying one of the GameManager's templates to one of its spawn
 * points, both drawn at random, and checks the chair's scene data. InitNewCustomer runs from Start
 * and can be called again for a later customer. It depends on the GameManager singleton and ends
 * early, leaving the current customer reference as it was, when a needed piece is absent. On
 * success the chair and the customer refer to each other.
 */
#include "game/Scripts/Chair.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TextForm.h"
#include "engine/core/World.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Present.h"
#include "engine/nav/NavMesh.h"

#include "engine/data/Validation.h"
#include "game/Scripts/DirtyUtensilOnTable.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/Seat.h"

namespace bistro {
namespace {
// Once-only notices of a chair, numbered above its field slots (Present uses one per field).
constexpr unsigned kNoHubNotice = 61;
// Each reason has its own number, so a warning given for one does not silence the others.
constexpr unsigned kNoCustomersNotice = 62;
constexpr unsigned kBadTemplateNotice = 63;
} // namespace

void Chair::Reflect(Reflector<Chair>& r) {
    BISTRO_FIELDS(r, seatNumber, chairDestination, sitLocation, currentSeat, dirtyUtensil);
    r.Check([](const Chair& chair, ValidationReport& report) {
        CheckSet(chair, chair.sitLocation, report, "a customer would have no place to sit");
        // The customer walks to the chair's own position and, leaving, is put back on the mesh under sitLocation.
        // (A scene without walkable floor has no mesh to test against.)
        const bool meshed = NavMesh::Exists(chair.world());
        // An unset transform is passed over here, because CheckSet has already covered
        // sitLocation.
        auto onMesh = [&](const Transform* t, const char* what) {
            if (meshed && t != nullptr && !NavMesh::IsOnMesh(chair.world(), t->position())) {
                const Vec3 p = t->position();
                report.Error(std::string(what) + " (" + ToText(p.x) + ", " + ToText(p.y) + ", " + ToText(p.z) +
                             ") is off the navigation mesh");
            }
        };
        onMesh(&chair.transform(), "the chair");
        onMesh(chair.sitLocation.Get(), "sitLocation");
        // The link must hold in both directions: if chair A names a seat whose parentChairOfSeat
        // is chair B, the error is reported on A.
        if (const Seat* seat = chair.currentSeat.Get()) {
            if (seat->parentChairOfSeat.Get() != &chair) {
                report.Error("currentSeat names a seat whose parentChairOfSeat is another chair");
            }
        } else {
            CheckSet(chair, chair.currentSeat, report, "a seated customer would have no order point");
        }
        if (const GameObject* utensil = chair.dirtyUtensil.Get()) {
            if (utensil->GetComponent<DirtyUtensilOnTable>() == nullptr) {
                report.Error("dirtyUtensil carries no DirtyUtensilOnTable");
            }
        } else {
            CheckSet(chair, chair.dirtyUtensil, report);
        }
    });
}

void Chair::Start() { InitNewCustomer(); }

void Chair::InitNewCustomer() {
    GameManager* gm = GameManager::instance();
    if (gm == nullptr) {
        if (FirstNotice(kNoHubNotice)) {
            Log::Warning("Chair '" + gameObject().name() + "': no GameManager in the scene; no customer comes");
        }
        return;
    }
    const int spawnCount = static_cast<int>(gm->aiCharactersLocaitons.size());
    const int templateCount = static_cast<int>(gm->aiCharacters.size());
    if (spawnCount == 0 || templateCount == 0) {
        if (FirstNotice(kNoCustomersNotice)) {
            Log::Warning("Chair '" + gameObject().name() + "': GameManager has " + ToText(templateCount) +
                         " customer templates and " + ToText(spawnCount) + " spawn points; no customer comes");
        }
        return;
    }
    // The size test above leaves at least one entry to draw from in each list. The two draws are
    // independent and nothing is reserved, so several chairs can get the same template and spawn
    // point.
    randomCharacterLocationIndex = Random::Range(0, spawnCount);
    randomCharacterIndex = Random::Range(0, templateCount);
    // An entry that fails the presence check ends the call; there is no second draw, even when
    // other entries are usable.
    if (!PresentAt(*gm, gm->aiCharactersLocaitons, static_cast<size_t>(randomCharacterLocationIndex))) {
        return;
    }
    const size_t templateIndex = static_cast<size_t>(randomCharacterIndex);
    if (!PresentAt(*gm, gm->aiCharacters, templateIndex)) {
        return;
    }
    const Transform& spawn = *gm->aiCharactersLocaitons[static_cast<size_t>(randomCharacterLocationIndex)];
    GameObject* copy = Instantiate(gm->aiCharacters[templateIndex], spawn.position(), spawn.rotation());
    AIController* customer = copy ? copy->GetComponent<AIController>() : nullptr;
    if (customer == nullptr) {
        // The copy is already in the world by now, so it is removed rather than left standing
        // without a controller.
        if (copy) {
            world().Destroy(*copy);
        }
        if (FirstNotice(kBadTemplateNotice)) {
            Log::Warning("Chair '" + gameObject().name() + "': customer template " + ToText(randomCharacterIndex) +
                         " has no AIController at its root; no customer comes");
        }
        return;
    }
    // This only replaces the reference; a previous customer's object is not destroyed here.
    aiCharacterClone = Ref<AIController>(customer);
    customer->assignedChair = Ref<Chair>(this);
    Log::Info("Init Called");
}

} // namespace bistro
