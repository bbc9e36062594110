#pragma once

namespace bistro::testing {

/// A menu item as the kitchen prepares it.
struct KitchenItem {
    int id;
    const char* recipe; ///< below its station's Recipes
    const char* view;   ///< the station camera that opens for it
};

/// The 14 menu items, in menu id order: drinks 0 to 5, then foods 6 to 13.
inline constexpr KitchenItem kKitchenItems[] = {
    {0, "Drink_Coffee", "CM_Coffee"},         {1, "Drink_Cappuccino", "CM_Coffee"}, {2, "Drink_Tea", "CM_Coffee"},
    {3, "Drink_OrangeJuice", "CM_Drink"},     {4, "Drink_Lemonade", "CM_Drink"},    {5, "Drink_Cola", "CM_Drink"},
    {6, "Bakery_Croissant", "CM_Cooking"},    {7, "Bakery_Muffin", "CM_Cooking"},   {8, "Bakery_Donut", "CM_Cooking"},
    {9, "Bakery_CinnamonRoll", "CM_Cooking"}, {10, "Egg_Recipe", "CM_Cooking"},     {11, "Egg_Recipe", "CM_Cooking"},
    {12, "Pizza_Recipe", "CM_Cooking"},       {13, "Pizza_Recipe", "CM_Cooking"},
};

/// Where the two stations keep their recipe objects.
inline constexpr const char* kDrinkRecipes = "Kitchen/DrinkStation/Recipes/";
inline constexpr const char* kFoodRecipes = "Kitchen/CookStation/Recipes/";

} // namespace bistro::testing
