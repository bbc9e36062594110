#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/data/Reflect.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tween.h"

namespace bistro {

class AIController;
class Chair;
class Collider;
class GameManager;
class PrepareOrder;
class UIManager;

/// The order point of one chair, on an object with a trigger zone that is on while a customer sits there. It holds
/// the customer's order as two menu ids (a drink 0..5, a food 6..13) and the order lines made from them, keeps the
/// lines' bill for the service to take, fills the order sheet of the prompt, and carries the flags of the seat's
/// service cycle. Walking into its zone opens the seat's prompt; the prompt's buttons reach the reactions below
/// through the scene hub's handlers, and serving starts the after-meal sequence that ends with the dirty utensils.
class Seat : public Component {
public:
    /// One order line.
    struct Order {
        /// The item's display name.
        std::string orderName;
        /// The item's unit price.
        float orderPrice = 0.0f;
        /// The quantity.
        float orderQuantity = 0.0f;
        static void Reflect(Reflector<Order>& r);
    };

    /// The seat's number, shown on the order sheet.
    int seatID = 0;
    /// Line 0 is the drink and line 1 the food; further lines keep what the scene gives them (at least 2 lines).
    std::vector<Order> customerOrder;
    /// Looks at the customer while the seat's prompt is open.
    Ref<VirtualCamera> orderCamera;
    /// Marker effect, shown while the player is not in the seat's zone.
    Ref<GameObject> seatParticle;
    /// The camera object that shows the meal after serving.
    Ref<GameObject> customerEatingCamera;
    /// Parent of the meal shown on the table.
    Ref<GameObject> customerOrderOnTable;
    /// The meal's drink, one object per drink menu id (6).
    std::vector<Ref<GameObject>> customerOrderOnTableDrink;
    /// The meal's food, indexed by food menu id minus the number of drink objects (8).
    std::vector<Ref<GameObject>> customerOrderOnTableFood;
    /// The chair of this seat; its customer is the one being served here.
    Ref<Chair> parentChairOfSeat;
    /// The order has been taken.
    bool IsTakedOrder = false;
    /// Drink and food are both prepared (written by the order tracker).
    bool IsOrderReady = false;
    /// The order is marked wrong (only scene data sets it).
    bool IsWrongOrder = false;
    /// The order has been served.
    bool isOrderServed = false;
    /// The running rating-bar tween (run-time).
    Tweener ratingBarTween;
    /// The bill of the waiting order: the sum of its lines' unit prices, quantities left out (run-time). The order
    /// total takes it when the order is taken, so it never holds orders that are still waiting.
    float currentOrderPrice = 0.0f;

    /// The ordered drink's menu id.
    int CustomerDrink() const { return customerDrink; }
    void CustomerDrink(int id) { customerDrink = id; }
    /// The ordered food's menu id.
    int CustomerFood() const { return customerFood; }
    void CustomerFood(int id) { customerFood = id; }

    /// At the seat's first switch-on: takes the hubs and generates the first order.
    void Start() override;
    /// The order camera goes off; when this is the selected seat, its open prompt closes, the movement controls
    /// come back and the selection lets go of the seat (and of its chair unless this seat's order is in service).
    void OnDisable() override;
    /// The player walks in: the order camera turns on the customer, the seat (and, when none is held, its chair) is
    /// selected, and the prompt opens with the sub-panels the order in service, the utensils and the seat call for.
    void OnTriggerEnter(Collider& other) override;
    /// While the player stands in the zone the marker stays off.
    void OnTriggerStay(Collider& other) override;
    /// The player walks out: the marker comes back and the seat is no longer selected; the prompt stays as it is.
    void OnTriggerExit(Collider& other) override;

    /// Take order: marks the order taken, tells the customer, arms the order tracker with this seat, sets the order
    /// total to this seat's bill and shows the order on the tray. Acts only when no order is in service, the
    /// utensils are collected, this order is not yet taken and its customer sits and still waits; false otherwise.
    bool OnTakingOrder();
    /// Closes the order-in-preparation prompt.
    void OnPreparingOkay();
    /// Serve: closes the serve prompt and the held tray and starts the after-meal sequence. Acts only when this
    /// seat's order is the one in service, ready and not yet served; false otherwise.
    bool OnServingOrder();
    /// Closes the wrong-order prompt; the order stays marked wrong.
    void OnServingWrongOrderOkay();
    /// Closes the wait-for-your-turn prompt.
    void OnWaitForTurnOkay();
    /// Clean the dishes: closes the clean-dishes prompt, stops the rating bar, marks the chair as being cleared,
    /// opens the sink zone and puts the player at the init spot facing the sink. Acts once per served order.
    bool OnStartCleaningButton();
    /// Closes the dishes-still-to-wash prompt and opens the sink zone again.
    void OnUserCleaningOkay();
    /// Closes the collect-the-utensils prompt (its handler fades and resets the view).
    void OnUserCollectUtensilOkay();
    /// After the review: clears the flags, draws the next order, switches the seat off until the next customer
    /// sits, and releases the order in service, the order total and the HUD that showed it.
    void ResetTheSeat();
    /// The customer's food wait ran out before serving: when this seat's order is the one in service, the order is
    /// released with no payout, and the chair is let go so that it stays empty.
    void OnFoodWaitRanOut();

    /// Writes the order lines onto the interface's order sheet: the seat number, each line's name, price, quantity
    /// and total, and the names of the drink and the food to prepare.
    void FillOrderSheet();

    static void Reflect(Reflector<Seat>& r);

private:
    /// Serving to review: the meal on the table under the draining rating bar, the payout once the clearing
    /// starts, and the customer's leaving with the dirty utensils once the dishes are washed.
    Routine CustomerGoingAfterEating();
    /// The rating bar has drained: the dropped rating shows.
    void AfterRatingValueDropped();
    /// Closes the cooking or drink view when one is open, as leaving its station does.
    void CloseStationViews() const;
    /// The three stages of the prompt choice at zone entry.
    void ChoosePrompt(UIManager& ui);
    /// Closes every sub-panel of the prompt and the prompt itself, and gives back the movement controls.
    void ClosePrompt(UIManager& ui) const;
    /// The order camera off and the seated customer's "ordering" pose cleared.
    void EndOrderView();
    /// Switches the seated customer's "ordering" pose.
    void SetOrdering(bool on) const;
    /// The view camera back on the player's body.
    void ResetView() const;
    /// The scene's hub, cached at start or found now.
    GameManager* Hub() const;
    /// The scene's interface, cached at start or found now.
    UIManager* Interface() const;
    /// The hub's order tracker, or null.
    PrepareOrder* Tracker() const;
    /// The chair's current customer, or null.
    AIController* Customer() const;
    /// This seat's order is the one in service.
    bool HoldsOrderInService() const;
    /// Draws the next order's ids, each different from the last stored order's, and stores them as the last order.
    void GenerateCustomerOrder();
    /// Turns the two ids into order lines from the menu and keeps their bill.
    void PlaceFixOrder();
    /// Copies menu entry `id` into order line `line`; false (and one warning) when the menu has no entry there.
    bool CopyMenuEntry(size_t line, int id);

    int customerDrink = 0;
    int customerFood = 0;
    /// Seconds over which the rating bar drains after serving.
    float customerWaitTimeAfterServingOrder = 60.0f;
    Ref<GameManager> GM;
    Ref<UIManager> UI;
};

} // namespace bistro
