#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tween.h"

namespace bistro {

class Chair;
class GameManager;
class UIManager;

/// The order point of one chair, on an object with a trigger zone that is on while a customer sits there. It holds
/// the customer's order as two menu ids (a drink 0..5, a food 6..13) and the order lines made from them, keeps the
/// lines' bill for the service to take, fills the order sheet of the prompt, and carries the flags of the seat's
/// service cycle.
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

    /// Writes the order lines onto the interface's order sheet: the seat number, each line's name, price, quantity
    /// and total, and the names of the drink and the food to prepare.
    void FillOrderSheet();

    static void Reflect(Reflector<Seat>& r);

private:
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
