/*
 * Builds a customer prefab from JSON text put together at run time. The two waiting times and the
 * two bars are spliced into the text, SceneLoader turns it into objects in the template world, and
 * the single root is wrapped as a PrefabAsset.
 */
#include "tests/support/StandInCustomer.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"

namespace bistro::testing {

PrefabRef StandInCustomer(AssetDatabase& assets, float orderWait, float foodWait) {
    // The child must stay named "Fill": the controller finds it by path, as in
    // "StandIn/Bars/FoodWaitingBar/Fill:Image" for bar("FoodWaitingBar").
    auto bar = [](const std::string& name) {
        return R"({"name": ")" + name + R"(", "children": [{"name": "Fill", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 30]}, {"type": "Image", "fillAmount": 0}]}]})";
    };
    // Each reference path starts at the root's name, so renaming "StandIn" means changing them
    // all. The scale of 0.005 on Bars brings a 200 by 30 fill down to 1 by 0.15 world units.
    // std::to_string writes six decimals, so 2.5 becomes 2.500000.
    const std::string json = R"({"objects": [{"name": "StandIn", "layer": "Ignore Raycast", "components": [
        {"type": "AIController", "aiAgentTransform": "StandIn", "aiAgent": "StandIn:NavMeshAgent",
         "aiAnimator": "StandIn:Animator", "orderWaitingData": "StandIn/Bars/OrderWaitingBar",
         "foodWaitingData": "StandIn/Bars/FoodWaitingBar",
         "orderWaitingBarFill": "StandIn/Bars/OrderWaitingBar/Fill:Image",
         "foodWaitingBarFill": "StandIn/Bars/FoodWaitingBar/Fill:Image", "aiLookAtTarget": "StandIn/LookAtTarget",
         "customerOrderWaitingTime": )" +
                             std::to_string(orderWait) + R"(, "customerFoodWaitingTime": )" + std::to_string(foodWait) +
                             R"(},
        {"type": "NavMeshAgent", "speed": 1.6, "angularSpeed": 360, "acceleration": 8, "stoppingDistance": 0.15,
         "autoBraking": true, "radius": 0.3, "height": 1.8},
        {"type": "Animator", "controller": {"asset": "anim/CustomerAnimator.json"}}],
      "children": [
        {"prefab": "prefabs/CustomerModel_01.json", "name": "Model"},
        {"name": "LookAtTarget", "position": [0, 1.15, 0.12]},
        {"name": "Bars", "position": [0, 1.75, 0], "scale": [0.005, 0.005, 0.005],
         "components": [{"type": "Canvas", "renderMode": "WorldSpace"}],
         "children": [)" + bar("OrderWaitingBar") +
                             ", " + bar("FoodWaitingBar") + "]}]}]}";
    const auto roots = SceneLoader::BuildSceneFromText(assets.TemplateWorld(), assets, json, "stand-in-customer.json");
    // Exactly one root is expected; otherwise the caller gets a default PrefabRef and a logged
    // warning, not a failed test.
    if (roots.size() != 1) {
        Log::Warning("the stand-in customer could not be built");
        return PrefabRef();
    }
    return PrefabRef(std::make_shared<PrefabAsset>(*roots.front(), "stand-in-customer.json"));
}

} // namespace bistro::testing
