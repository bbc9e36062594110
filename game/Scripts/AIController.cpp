/*
 * Runs one customer's visit as a chain of steps driven by Update and two bar tweens. Start sends
 * the agent to the chair; on arrival the customer sits, the agent is switched off and the order
 * bar starts to fill. IsOrderTakenByUser replaces that wait with the food wait. A full bar, or a
 * call to OnCustomerOrderCome, ends the visit through WalkOut, which switches the agent on again.
 * The next arrival then destroys the object.
 */
#include "game/Scripts/AIController.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/ui/ImageTweens.h"
#include "engine/ui/Text.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/CustomerOrder.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/Seat.h"
#include "game/Scripts/UIManager.h"

namespace bistro {
namespace {
constexpr int kSeatedPoses = 3;
const Color kAngry{1.0f, 0.0f, 0.0f, 1.0f};

/// What a missing chair field means, naming the chair (the field warning itself names only the type).
std::string ChairNotice(const Chair& chair, const char* consequence) {
    return "on '" + chair.gameObject().name() + "' " + consequence;
}
} // namespace

void AIController::Reflect(Reflector<AIController>& r) {
    BISTRO_FIELDS(r, aiAgentTransform, aiAgent, aiAnimator, orderWaitingData, foodWaitingData, orderWaitingBarFill,
                  foodWaitingBarFill, CustomerOrderScript, aiLookAtTarget, customerOrderWaitingTime,
                  customerFoodWaitingTime);
    BISTRO_METHODS(r, OnCustomerWaitingOver, OnCustomerOrderCome);
    r.Check([](const AIController& c, ValidationReport& report) {
        // The test is written as a negated >= so that NaN fails it too, since every comparison
        // with NaN is false. The sum catches an infinite value in either field.
        if (!(c.customerOrderWaitingTime >= 0.0f && c.customerFoodWaitingTime >= 0.0f) ||
            !std::isfinite(c.customerOrderWaitingTime + c.customerFoodWaitingTime)) {
            report.Error("customerOrderWaitingTime and customerFoodWaitingTime must be finite and not negative");
        }
    });
}

void AIController::Awake() {
    if (Present(*this, aiAgent)) {
        aiAgent->SetEnabled(true);
    }
    randomAnimationNum = Random::Range(0, kSeatedPoses);
    if (Present(*this, orderWaitingData)) {
        orderWaitingData->SetActive(false);
    }
    if (Present(*this, foodWaitingData)) {
        foodWaitingData->SetActive(false);
    }
}

void AIController::Start() {
    GM = Ref<GameManager>(GameManager::instance());
    if (!GM) {
        Log::Warning("AIController on '" + gameObject().name() +
                     "': no GameManager in the scene; no exit, no bars turned");
    }
    Present(*this, aiAnimator);
    if (aiAgent) {
        // The destination is chosen once, here, so the chair must be assigned before this step; a
        // later assignment would not redirect the walk.
        if (assignedChair) {
            aiAgent->SetDestination(assignedChair->transform().position());
        } else if (GM && Present(*GM, GM->aiFallBackDestination)) {
            aiAgent->SetDestination(GM->aiFallBackDestination->position());
        }
    }
    SetAnimatorBool("walking", true);
}

// Tells whether the agent has come to rest at its goal. The caller must have checked aiAgent,
// which is dereferenced here untested. A pending path is ruled out first, because the distance
// does not yet describe the new goal. Being close is not enough while a path remains: with a
// stopping distance of 0.5 and 0.4 left, an agent that still moves has not arrived.
bool AIController::HasArrived() const {
    const NavMeshAgent& agent = *aiAgent;
    return !agent.pathPending() && agent.remainingDistance() <= agent.stoppingDistance &&
           (!agent.hasPath() || agent.velocity().SqrLength() == 0.0f);
}

void AIController::Update() {
    // Until hasReached is set, an arrival means the chair, or the exit for a customer without one.
    // Afterwards it means the exit.
    if (aiAgent && !hasReached) {
        if (HasArrived()) {
            if (assignedChair) {
                const Chair& chair = *assignedChair;
                if (Present(*this, aiAgentTransform) &&
                    (chair.sitLocation || Present(chair, chair.sitLocation,
                                                  ChairNotice(chair, "its customer sits down where it stopped")))) {
                    aiAgentTransform->SetPosition(chair.sitLocation->position());
                    aiAgentTransform->SetRotation(chair.sitLocation->rotation());
                }
                SetAnimatorBool("sitting", true);
                if (aiAnimator) {
                    aiAnimator->SetInteger("sitindex", randomAnimationNum);
                }
                if (orderWaitingData) {
                    orderWaitingData->SetActive(true);
                }
                CustomerIsWaitingForOrder();
                // While seated the agent stays off, which keeps the departure branch below from
                // taking the customer for one that has reached the exit.
                aiAgent->SetEnabled(false);
                // Without this mark the next frame would seat the customer again and start another
                // order tween.
                hasReached = true;
            } else {
                SetAnimatorBool("sitting", false);
                SetAnimatorBool("walking", false);
                hasReached = true;
                // Switched off first: once destroyed, the agent reads as absent.
                aiAgent->SetEnabled(false);
                DestroySelf();
                return;
            }
        }
    } else if (aiAgent && aiAgent->isOnNavMesh() && aiAgent->isActiveAndEnabled() && HasArrived()) {
        // Reached only after WalkOut has switched the agent on again and the agent has come to
        // rest.
        DestroySelf();
        return;
    }

    // The signal is polled here, so the order is taken in this component's own step and not inside
    // the code that raises the flag.
    if (IsOrderTakenByUser) {
        OnUserTakingOrder();
    }

    if (GM && GM->mainCamera) {
        const Transform& camera = GM->mainCamera->transform();
        for (const Ref<GameObject>& bar : {orderWaitingData, foodWaitingData}) {
            if (bar) {
                bar->transform().LookAt(camera);
            }
        }
    }
}

void AIController::DestroySelf() {
    world().Destroy(gameObject());
    Log::Info("Destroying");
}

// Shared by both waits: the bar and the duration differ, and onFull names the member function to
// call when the bar is full. The completion callback holds a Ref to the customer and tests it, so
// a customer destroyed in the meantime gets no call.
Tweener AIController::FillWaitingBar(Image& fill, float seconds, void (AIController::*onFull)()) {
    Ref<Image> bar(&fill);
    Ref<AIController> self(this);
    return ImageTweens::FillAmount(this, fill, 1.0f, seconds)
        .OnUpdate([this, bar] {
            // The colour is written once, on the first update at or above the threshold: a fill of
            // 0.69 changes nothing, 0.7 turns the bar red.
            if (!colorChanged && bar && bar->fillAmount() >= timeToGetAngry) {
                bar->color = kAngry;
                colorChanged = true;
            }
        })
        .OnComplete([self, onFull] {
            if (self) {
                (self.Get()->*onFull)();
            }
        });
}

void AIController::CustomerIsWaitingForOrder() {
    if (Present(*this, orderWaitingBarFill)) {
        waitingOrderTween =
            FillWaitingBar(*orderWaitingBarFill, customerOrderWaitingTime, &AIController::OnCustomerWaitingOver);
    }
    // The seat object is on from sitting down until the customer leaves; both ways out switch it
    // off.
    SetSeatActive(true);
    if (UIManager* ui = UIManager::instance()) {
        if (Present(*ui, ui->notificationObject)) {
            ui->notificationObject->SetActive(true);
        }
        if (Present(*ui, ui->notificationText)) {
            ui->notificationText->text = "Customer waiting \u2014 take the order!";
        }
    }
}

void AIController::OnUserTakingOrder() {
    // Has to stop before the food wait begins; otherwise the order bar could still run full and
    // send out a customer whose order was taken.
    waitingOrderTween.Kill();
    if (orderWaitingData) {
        orderWaitingData->SetActive(false);
    }
    // Consumes the signal. Left set, it would make Update run this method every frame and start a
    // new food tween each time.
    IsOrderTakenByUser = false;
    if (foodWaitingData) {
        foodWaitingData->SetActive(true);
    }
    Log::Info("order taking");
    IsCustomerWaitingTimeIsOver = false;
    CustomerIsWaitingForFood();
}

void AIController::CustomerIsWaitingForFood() {
    if (Present(*this, foodWaitingBarFill)) {
        waitingFoodTween =
            FillWaitingBar(*foodWaitingBarFill, customerFoodWaitingTime, &AIController::OnCustomerFoodWaitingOver);
    }
}

// Leaves in the same way as a served customer, then tells the seat that the wait ran out. The
// seat's object has already been switched off by then.
void AIController::OnCustomerFoodWaitingOver() {
    OnCustomerOrderCome();
    // Serving stops this wait, so the order is still in service: nobody else would release it.
    if (assignedChair && assignedChair->currentSeat) {
        assignedChair->currentSeat->OnFoodWaitRanOut();
    }
}

void AIController::WalkOut() {
    if (!aiAgent) {
        return;
    }
    // The agent was switched off on arrival, so it is enabled before it gets a new destination.
    aiAgent->SetEnabled(true);
    if (GM && Present(*GM, GM->aiFallBackDestination)) {
        aiAgent->SetDestination(GM->aiFallBackDestination->position());
    }
}

// Runs when the order tween completes, so there is no tween to kill here, unlike in
// OnCustomerOrderCome.
void AIController::OnCustomerWaitingOver() {
    WalkOut();
    SetAnimatorBool("walking", true);
    SetAnimatorBool("sitting", false);
    if (orderWaitingData) {
        orderWaitingData->SetActive(false);
    }
    SetSeatActive(false);
    IsCustomerWaitingTimeIsOver = true;
}

void AIController::OnCustomerOrderCome() {
    // Food can arrive before the bar is full. Killing the tween keeps the timeout from firing
    // later and reporting to the seat that the wait ran out.
    waitingFoodTween.Kill();
    if (foodWaitingData) {
        foodWaitingData->SetActive(false);
    }
    WalkOut();
    SetAnimatorBool("walking", true);
    SetAnimatorBool("sitting", false);
    SetSeatActive(false);
}

void AIController::SetSeatActive(bool on) {
    if (!assignedChair) {
        return;
    }
    const Chair& chair = *assignedChair;
    // Present and its notice text are evaluated only when the seat is missing, because || stops at
    // a seat that is there.
    if (chair.currentSeat || Present(chair, chair.currentSeat, ChairNotice(chair, "no seat takes the order"))) {
        chair.currentSeat->gameObject().SetActive(on);
    }
}

void AIController::SetAnimatorBool(const char* name, bool value) {
    // Start has already passed the animator through Present, so a missing one is skipped quietly
    // here.
    if (aiAnimator) {
        aiAnimator->SetBool(name, value);
    }
}

} // namespace bistro
