#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace bistro {

class Chair;
class CustomerOrder;
class GameManager;

/// A customer: walks from its spawn point to its chair, waits for the order and then for the food under two
/// filling bars, and walks out to the exit point, where it destroys itself.
class AIController : public Component {
public:
    /// The root put on the chair's seated pose on arrival.
    Ref<Transform> aiAgentTransform;
    /// Walks the customer.
    Ref<NavMeshAgent> aiAgent;
    /// Drives the poses through "walking", "sitting", "sitindex" and "ordering".
    Ref<Animator> aiAnimator;
    /// The order-waiting bar above the customer.
    Ref<GameObject> orderWaitingData;
    /// The food-waiting bar; the after-meal sequence hides it.
    Ref<GameObject> foodWaitingData;
    /// The order-waiting bar's fill.
    Ref<Image> orderWaitingBarFill;
    /// The food-waiting bar's fill, mirrored by the HUD bar while this customer's order is in preparation.
    Ref<Image> foodWaitingBarFill;
    /// Unread by any step.
    Ref<CustomerOrder> CustomerOrderScript;
    /// Run-time: the customer's chair, set by the chair right after creating it.
    Ref<Chair> assignedChair;
    /// The seated face the seat's order camera looks at.
    Ref<Transform> aiLookAtTarget;
    /// Seconds the order-waiting bar takes to fill.
    float customerOrderWaitingTime = 0.0f;
    /// Seconds the food-waiting bar takes to fill.
    float customerFoodWaitingTime = 0.0f;
    /// Run-time signal from the seat's take-order reaction, consumed by the next per-frame step.
    bool IsOrderTakenByUser = false;
    /// Run-time: the order-waiting bar ran full.
    bool IsCustomerWaitingTimeIsOver = false;
    /// Run-time: the running order-waiting tween.
    Tweener waitingOrderTween;
    /// Run-time: the running food-waiting tween; the after-meal sequence kills it.
    Tweener waitingFoodTween;

    /// Switches the agent on, draws the seated pose and hides both bars.
    void Awake() override;
    /// Takes the hub and walks to the chair (or, with none, to the exit).
    void Start() override;
    /// Arrival and departure, the take-order signal, and the bars facing the main camera.
    void Update() override;

    /// The order-wait timeout: stands up, switches the seat off and walks out.
    void OnCustomerWaitingOver();
    /// Leaves after the food (or at the food-wait timeout): switches the seat off and walks out.
    void OnCustomerOrderCome();

    static void Reflect(Reflector<AIController>& r);

private:
    void CustomerIsWaitingForOrder();
    void OnUserTakingOrder();
    void CustomerIsWaitingForFood();
    /// The food-waiting bar ran full before serving: walks out and lets the seat release the order.
    void OnCustomerFoodWaitingOver();
    /// Starts a waiting bar's tween from its current fill to full; it turns red at timeToGetAngry.
    Tweener FillWaitingBar(Image& fill, float seconds, void (AIController::*onFull)());
    /// Switches the agent on and sends it to the exit point.
    void WalkOut();
    /// Switches the assigned chair's seat object on or off.
    void SetSeatActive(bool on);
    /// Destroys the customer's object, logging it.
    void DestroySelf();
    /// The standard arrival condition of the agent.
    bool HasArrived() const;
    void SetAnimatorBool(const char* name, bool value);

    /// The first arrival has happened.
    bool hasReached = false;
    /// The seated pose, drawn at set-up from 0, 1, 2.
    int randomAnimationNum = 0;
    /// The hub, taken in the start step.
    Ref<GameManager> GM;
    /// The fill at which a waiting bar turns red (fixed).
    float timeToGetAngry = 0.7f;
    /// A waiting bar of this customer has turned red; one mark for both bars, never cleared.
    bool colorChanged = false;
};

} // namespace bistro
