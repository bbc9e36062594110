/*
 * Builds seat scenes in memory and checks how a seat draws its order, copies the menu into its
 * order lines, keeps its bill and fills the order sheet. SeatScene turns a few settings into scene
 * JSON, and the fixture loads that and runs one frame, after which the active seats have ordered.
 * The last drink and food are shared through Data and outlive a scene, so tests that need a fresh
 * start call NewRun. The final two tests leave SeatScene aside: one validates asset files in a
 * temporary folder, the other plays the shipped restaurant.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Validation.h"
#include "engine/ui/Text.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Seat.h"
#include "game/Scripts/UIManager.h"
#include "tests/support/GameplayStart.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

using nlohmann::json;

/// A small scene around seats: the hub with a menu, the interface with the order sheet's labels, and the seats.
struct SeatScene {
    /// Menu entries in array order; by default entry i carries id i, drinks at 2.5 x 1 and foods at 4 x 2.
    json menu = DefaultMenu();
    /// Label rows of the order sheet.
    int labelRows = 2;
    /// Each seat: its object name, seatID, order lines, and whether it is on at load.
    struct SeatData {
        std::string name;
        int id = 1;
        json lines = TwoLines();
        // A seat that is off at load does not order until a test switches it on, which lets a test
        // decide the order in which seats draw.
        bool active = true;
    };
    std::vector<SeatData> seats{{"Seat_01"}};

    // The names and zero prices here are placeholders. After the seat has ordered, a name like
    // "D3" or a food quantity of 2 can only have come from the menu.
    static json TwoLines() {
        return json::array({{{"orderName", "Drink"}, {"orderPrice", 0}, {"orderQuantity", 1}},
                            {{"orderName", "Food"}, {"orderPrice", 0}, {"orderQuantity", 1}}});
    }
    // Ids 0 to 5 are drinks and 6 up are foods: entry 5 is "D5" at 2.5, entry 6 is "F6" at 4.
    // Asking for 6 entries therefore gives a menu without any food.
    static json DefaultMenu(int entries = 14) {
        json menu = json::array();
        for (int i = 0; i < entries; ++i) {
            const bool drink = i < 6;
            menu.push_back({{"orderID", i},
                            {"item", (drink ? "D" : "F") + std::to_string(i)},
                            {"itemPrice", drink ? 2.5 : 4.0},
                            {"itemQuantity", drink ? 1 : 2}});
        }
        return menu;
    }

    // Labels and the references to them are produced side by side from the same names, because a
    // reference like "UI/orderPrice1:Text" has to match a child of UI called orderPrice1.
    std::string Json() const {
        json labels = json::array();
        json ui = {{"type", "UIManager"},
                   {"customerTip", {1}},
                   {"orderID", "UI/OrderID:Text"},
                   {"currentDrinkToPrepare", "UI/Drink:Text"},
                   {"currentFoodToPrepare", "UI/Food:Text"},
                   {"drinkOrderUI", "UI/DrinkOrderUI"},
                   {"foodOrderUI", "UI/FoodOrderUI"}};
        auto label = [](const std::string& name) {
            // The brace depth matters: nlohmann reads a list made of string-keyed pairs as an
            // object and other lists as arrays, so components comes out as an array holding one
            // object.
            return json{{"name", name}, {"components", {{{"type", "Text"}, {"raycastTarget", false}}}}};
        };
        labels.push_back(label("OrderID"));
        labels.push_back(label("Drink"));
        labels.push_back(label("Food"));
        // Both panels start inactive, so finding them on later proves that the seat switched them
        // on.
        labels.push_back({{"name", "DrinkOrderUI"}, {"active", false}});
        labels.push_back({{"name", "FoodOrderUI"}, {"active", false}});
        // Every column gets labelRows labels and as many references. With one row, orderName holds
        // just "UI/orderName0:Text", and a second order line has nowhere to go.
        for (const char* column : {"orderName", "orderPrice", "orderQuantity", "orderTotalPrice"}) {
            json refs = json::array();
            for (int row = 0; row < labelRows; ++row) {
                const std::string name = std::string(column) + std::to_string(row);
                labels.push_back(label(name));
                refs.push_back("UI/" + name + ":Text");
            }
            ui[column] = refs;
        }
        json seatObjects = json::array();
        for (const SeatData& s : seats) {
            seatObjects.push_back({{"name", s.name},
                                   {"active", s.active},
                                   {"components", {{{"type", "Seat"}, {"seatID", s.id}, {"customerOrder", s.lines}}}}});
        }
        // The labels and the ui component are copied into the scene here, so both have to be
        // complete by this point.
        json scene = {
            {"objects",
             {{{"name", "Systems"},
               {"children", {{{"name", "GameManager"}, {"components", {{{"type", "GameManager"}, {"menu", menu}}}}}}}},
              {{"name", "UI"}, {"components", {{{"type", "Canvas"}}, ui}}, {"children", labels}},
              {{"name", "Seats"}, {"children", seatObjects}}}}};
        return scene.dump();
    }
};

class SeatTest : public ::testing::Test {
protected:
    void Load(const SeatScene& scene) {
        game.LoadSceneJson(scene.Json());
        // Seats that are active at load draw their order during this frame; reading them earlier
        // would show the scene's placeholder lines.
        game.Step();
    }
    // Takes the bare object name, as Json() puts the seats under the Seats object.
    Seat& SeatAt(const std::string& name) { return *game.Get<Seat>("Seats/" + name); }
    std::string TextAt(const std::string& name) { return game.Get<Text>("UI/" + name)->text; }
    // Keeps log order and returns everything at Info level, so a comparison with the result also
    // fails on an unexpected extra line.
    std::vector<std::string> InfoLines() {
        std::vector<std::string> found;
        for (const LogLine& line : game.logs().Lines()) {
            if (line.level == LogLevel::Info) {
                found.push_back(line.text);
            }
        }
        return found;
    }
    // The name may be a prefix: "Seat" catches the warnings of any seat, "Seat_07" those of one.
    std::vector<std::string> WarningsNaming(const std::string& name) {
        std::vector<std::string> found;
        for (const std::string& line : game.logs().Texts(LogLevel::Warning)) {
            if (line.find(name) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }
    TestGame game;
};

// Orders draw a drink and a food different from the last stored order's, whichever seat stored it, within a frame,
// from frame to frame and across runs of the program; every id of both ranges can come.
TEST_F(SeatTest, NoOrderSharesItsDrinkOrItsFoodWithTheOrderBefore) {
    // The number of draws has to be large, since the test also expects every id to turn up. If the
    // seven foods other than the last one are equally likely, a given food is missed 120 times in
    // a row about once in 100 million runs.
    constexpr int kSeats = 120;
    SeatScene scene;
    scene.seats.clear();
    for (int i = 0; i < kSeats; ++i) {
        scene.seats.push_back({"Seat_" + std::to_string(i), i, SeatScene::TwoLines(), false});
    }
    // Stands for an order stored by an earlier run, so the very first seat already has a drink and
    // a food to avoid.
    Data::LastOrderDrink(3);
    Data::LastOrderFood(9);
    Load(scene);

    // Starts with the stored pair, so the first pass of the loop compares against 3 and 9 rather
    // than an empty list.
    std::vector<std::pair<int, int>> orders{{3, 9}};
    std::set<int> drinks;
    std::set<int> foods;
    for (int i = 0; i < kSeats; ++i) {
        // One seat per frame: each seat reads what the seat of the previous frame stored.
        game.Find("Seats/Seat_" + std::to_string(i))->SetActive(true);
        game.Step();
        const Seat& seat = SeatAt("Seat_" + std::to_string(i));
        SCOPED_TRACE(i);
        EXPECT_NE(seat.CustomerDrink(), orders.back().first);
        EXPECT_NE(seat.CustomerFood(), orders.back().second);
        // The seat must also store its own draw, or the next seat would avoid an outdated order.
        EXPECT_EQ(Data::LastOrderDrink(), seat.CustomerDrink());
        EXPECT_EQ(Data::LastOrderFood(), seat.CustomerFood());
        // Appended after the comparisons; done earlier, back() would be this seat's own order and
        // the checks above would fail.
        orders.emplace_back(seat.CustomerDrink(), seat.CustomerFood());
        drinks.insert(seat.CustomerDrink());
        foods.insert(seat.CustomerFood());
    }
    EXPECT_EQ(drinks, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(foods, (std::set<int>{6, 7, 8, 9, 10, 11, 12, 13}));

    // Two seats starting in one frame: the second reads what the first stored.
    for (int round = 0; round < 20; ++round) {
        game.NewRun();
        SeatScene pair;
        // Both seats are active by default, so they start in the one frame that Load runs.
        pair.seats = {{"Seat_A", 1}, {"Seat_B", 2}};
        Load(pair);
        const Seat& a = SeatAt("Seat_A");
        const Seat& b = SeatAt("Seat_B");
        SCOPED_TRACE(round);
        EXPECT_NE(a.CustomerDrink(), b.CustomerDrink());
        EXPECT_NE(a.CustomerFood(), b.CustomerFood());
    }
}

// The order lines copy the menu entries of the two ids, the bill stays with the seat (unit prices only) while the
// order total is left alone, and the sheet shows every line in the text forms.
TEST_F(SeatTest, TheOrderLinesTheSeatsBillAndTheOrderSheet) {
    SeatScene scene;
    // Matches the three order lines set below; with the default two rows the bread would have no
    // labels.
    scene.labelRows = 3;
    json lines = SeatScene::TwoLines();
    // The quantity of 3 keeps the unit price apart from the line total: the bill takes 0.25, the
    // sheet shows 0.75.
    lines.push_back({{"orderName", "Bread"}, {"orderPrice", 0.25}, {"orderQuantity", 3}});
    scene.seats = {{"Seat_12", 12, lines}};
    Load(scene);
    Seat& seat = SeatAt("Seat_12");
    const int drink = seat.CustomerDrink();
    const int food = seat.CustomerFood();

    ASSERT_EQ(seat.customerOrder.size(), 3u);
    EXPECT_EQ(seat.customerOrder[0].orderName, "D" + std::to_string(drink));
    EXPECT_EQ(seat.customerOrder[1].orderName, "F" + std::to_string(food));
    // The scene gives the food line a quantity of 1, so the 2 shows that the quantity is copied
    // along with the name.
    EXPECT_EQ(seat.customerOrder[1].orderQuantity, 2.0f);
    EXPECT_EQ(seat.customerOrder[2].orderName, "Bread") << "lines past the food keep their scene data";
    // Gives 6.75; with quantities counted it would be 2.5 + 8 + 0.75 = 11.25. Exact comparison
    // works because these amounts have exact binary forms.
    EXPECT_EQ(seat.currentOrderPrice, 2.5f + 4.0f + 0.25f);
    EXPECT_EQ(game.Get<UIManager>("UI")->currentTotalOrderPrice, 0.0f) << "a waiting order is not in the total";
    EXPECT_TRUE(game.Find("UI/DrinkOrderUI")->activeSelf());
    EXPECT_TRUE(game.Find("UI/FoodOrderUI")->activeSelf());
    // One line for each price added to the bill, then the food id. The comparison is exact, so any
    // new Info line logged during the load changes this expectation.
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"adding order price", "adding order price", "adding order price",
                                                     "Customer Food = " + std::to_string(food)}));

    seat.FillOrderSheet();
    // The sheet's order id is the seatID followed by a dash.
    EXPECT_EQ(TextAt("OrderID"), "12-");
    // Columns are name, unit price, quantity and price times quantity, as in 4 x 2 = 8. Amounts
    // carry no trailing zeros: "$4" and "$2.5", not "$4.00" and "$2.50".
    const std::vector<std::vector<std::string>> rows = {
        {"D" + std::to_string(drink), "$2.5", "x1", "$2.5"},
        {"F" + std::to_string(food), "$4", "x2", "$8"},
        {"Bread", "$0.25", "x3", "$0.75"},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string row = std::to_string(i);
        EXPECT_EQ((std::vector<std::string>{TextAt("orderName" + row), TextAt("orderPrice" + row),
                                            TextAt("orderQuantity" + row), TextAt("orderTotalPrice" + row)}),
                  rows[i]);
    }
    // The two labels for what to prepare repeat the names of the first two lines, so the drink has
    // to stay at index 0 and the food at index 1.
    EXPECT_EQ(TextAt("Drink"), rows[0][0]);
    EXPECT_EQ(TextAt("Food"), rows[1][0]);
    EXPECT_TRUE(WarningsNaming("Seat").empty());
}

// Scene data past the seat's limits never crashes: each case gives one warning naming the seat's object and skips
// only the step it cannot make.
TEST_F(SeatTest, DataPastItsLimitsWarnsOnceNamingTheSeatAndSkipsTheStep) {
    // One set of scene data with a single limit broken and the other settings left sound, so the
    // one warning can be traced to its cause.
    struct Case {
        const char* what;
        json menu;
        json lines;
        int labelRows;
        const char* warning; // a part of the one warning
    };
    // Keeps the drink line and drops the food line, which leaves the seat no place to write its
    // food.
    json oneLine = json::array({SeatScene::TwoLines()[0]});
    const std::vector<Case> cases = {
        {"a menu of drinks only", SeatScene::DefaultMenu(6), SeatScene::TwoLines(), 2, "the menu has 6 entries"},
        {"one order line", SeatScene::DefaultMenu(), oneLine, 2, "customerOrder has 1 lines"},
        {"a sheet of one label row", SeatScene::DefaultMenu(), SeatScene::TwoLines(), 1, "fewer label rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The seat has the same name in every case, so an old log line would be counted again. The
        // log is therefore cleared along with the new run.
        game.NewRun();
        game.logs().Clear();
        SeatScene scene;
        scene.menu = c.menu;
        scene.labelRows = c.labelRows;
        scene.seats = {{"Seat_07", 7, c.lines}};
        Load(scene);
        Seat& seat = SeatAt("Seat_07");
        seat.FillOrderSheet();
        // The second fill shows that the warning comes once per seat and not once per call, which
        // matters most for the sheet with too few rows.
        seat.FillOrderSheet();
        const std::vector<std::string> warnings = WarningsNaming("Seat_07");
        // The count is asserted because warnings[0] is read next. The message checks for an empty
        // list first, since back() on an empty vector is undefined.
        ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings.back());
        EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        // What can be made still is: the drink line, and the first row of the sheet.
        EXPECT_EQ(seat.customerOrder[0].orderName, "D" + std::to_string(seat.CustomerDrink()));
        // Row 0 exists in all three cases, so the sheet must show the drink even when the food,
        // its line or its row is missing.
        EXPECT_EQ(TextAt("orderName0"), seat.customerOrder[0].orderName);
        EXPECT_EQ(TextAt("OrderID"), "7-");
    }
}

// `bistro --validate` reports the limits of seats and chairs, each on its object.
TEST_F(SeatTest, ValidationReportsSeatAndChairLimits) {
    TempDir assets;
    // The validation reaches the scene through this list, and the scene's path then starts each
    // reported line.
    assets.Write("project.json", R"({"scenes": ["Gameplay"]})");
    // Good meets the limits and must stay silent: three order lines, 6 drink displays and 8 food
    // displays. Bare has no place to sit, borrows Good's seat, names itself as its utensil, and
    // holds a seat with too few entries.
    assets.Write("scenes/Gameplay.json", R"({"objects": [
      {"name": "Good", "components": [{"type": "Chair", "sitLocation": "Good", "currentSeat": "Good/Seat:Seat",
                                       "dirtyUtensil": "Good/Utensil"}],
       "children": [{"name": "Seat", "active": false, "components": [{"type": "Seat", "parentChairOfSeat": "Good",
                       "customerOrder": [{}, {}, {}],
                       "customerOrderOnTableDrink": ["Good", "Good", "Good", "Good", "Good", "Good"],
                       "customerOrderOnTableFood": ["Good", "Good", "Good", "Good", "Good", "Good", "Good", "Good"]}]},
                    {"name": "Utensil", "active": false, "components": [{"type": "DirtyUtensilOnTable"}]}]},
      {"name": "Bare", "components": [{"type": "Chair", "currentSeat": "Good/Seat:Seat", "dirtyUtensil": "Bare"}],
       "children": [{"name": "Seat", "components": [{"type": "Seat", "customerOrder": [{}],
                       "customerOrderOnTableDrink": ["Bare"], "customerOrderOnTableFood": ["Bare"]}]}]}
    ]})");
    const std::vector<std::string> expected = {
        "scenes/Gameplay.json: Bare:Chair: sitLocation is not set; a customer would have no place to sit",
        "scenes/Gameplay.json: Bare:Chair: currentSeat names a seat whose parentChairOfSeat is another chair",
        "scenes/Gameplay.json: Bare:Chair: dirtyUtensil carries no DirtyUtensilOnTable",
        "scenes/Gameplay.json: Bare/Seat:Seat: customerOrder has 1 lines; it needs at least 2 (a drink line and a "
        "food line)",
        "scenes/Gameplay.json: Bare/Seat:Seat: customerOrderOnTableDrink has 1 entries; it needs 6, one per drink id, "
        "since the food displays are indexed past them",
        "scenes/Gameplay.json: Bare/Seat:Seat: customerOrderOnTableFood has 1 entries; it needs at least 8, one per "
        "food id",
        "scenes/Gameplay.json: Bare/Seat:Seat: parentChairOfSeat is not set",
    };
    // The full list is compared, so its order counts as well, with the chair's lines ahead of
    // those of the seat below it, and so does the absence of any line about Good.
    EXPECT_EQ(ValidateAssets(assets.path()).Lines(), expected);
}

// The shipped restaurant after Play: a seat switched on as its customer sits down orders from the real menu and
// keeps its bill, the hub's selections are empty, and a second table's seats add nothing to the order total.
TEST(SeatInGameplay, SeatsOrderFromTheMenuAndTheTotalWaitsForTheOrderToBeTaken) {
    TestGame game;
    ASSERT_TRUE(StartGameplay(game, 1.0 / 60.0));
    ASSERT_TRUE(game.Find("UI/GameplayPanel")->activeInHierarchy());
    GameManager* gm = GameManager::instance();
    ASSERT_NE(gm, nullptr);
    // The hub's references are tested as booleans: false means that no seat or chair is selected
    // yet.
    EXPECT_FALSE(gm->aiCurrentSelectedSeat);
    EXPECT_FALSE(gm->aiCurrentSelectedChair);

    // The second seat sits below this table and could not become active in the hierarchy while the
    // table is off.
    game.Find("Dining/Table_02")->SetActive(true);
    for (const char* path : {"Dining/Table_01/Chair_01A/Seat_01", "Dining/Table_02/Chair_02B/Seat_04"}) {
        SCOPED_TRACE(path);
        game.Find(path)->SetActive(true);
        // The seat orders in the frame after it is switched on, so the order lines are read only
        // after this step.
        game.Step();
        const Seat& seat = *game.Get<Seat>(path);
        // Uses the id as an index, which holds as long as the shipped menu keeps entry i at id i.
        // With at(), an id past the end throws instead of reading beyond the menu.
        const GameManager::Menu& drink = gm->menu.at(static_cast<size_t>(seat.CustomerDrink()));
        const GameManager::Menu& food = gm->menu.at(static_cast<size_t>(seat.CustomerFood()));
        EXPECT_EQ(seat.customerOrder.at(0).orderName, drink.item);
        EXPECT_EQ(seat.customerOrder.at(1).orderName, food.item);
        // Unit prices again; a menu quantity above 1 does not raise the seat's bill.
        EXPECT_EQ(seat.currentOrderPrice, drink.itemPrice + food.itemPrice);
        // Checks the link both ways: the chair that the seat names must name this same seat.
        EXPECT_EQ(seat.parentChairOfSeat->currentSeat.Get(), &seat);
    }
    // Two seats have ordered by now, yet neither bill has reached the shared total.
    EXPECT_EQ(UIManager::instance()->currentTotalOrderPrice, 0.0f);

    Seat& seat4 = *game.Get<Seat>("Dining/Table_02/Chair_02B/Seat_04");
    seat4.FillOrderSheet();
    EXPECT_EQ(game.Get<Text>("UI/TakeOrderPanel/OrderTakingData/OrderID")->text, "4-");
    // Rows count from 0, so Row1 belongs to the food line at index 1.
    EXPECT_EQ(game.Get<Text>("UI/TakeOrderPanel/OrderTakingData/Row1/OrderName1")->text,
              seat4.customerOrder[1].orderName);
}

} // namespace
} // namespace bistro::testing
