/*
 * Loads materials from JSON and hands each scene its own copies to edit. Instance requests go
 * through the holder's RenderWorld, which keeps one slot per asset, while InstanceOf makes a plain
 * copy that remembers its asset.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/data/DataLimits.h"
#include "engine/render/RenderWorld.h"

namespace bistro {

Material* Material::Instance(Component& holder, const AssetRef<Material>& asset) {
    // The temporary shared_ptr ends here, so the raw pointer stays valid only while another owner,
    // such as the world's material slot, keeps the instance.
    return SharedInstance(holder, asset).get();
}

std::shared_ptr<Material> Material::SharedInstance(Component& holder, const AssetRef<Material>& asset) {
    return RenderWorld::Of(holder).MaterialInstance(holder, asset);
}

std::shared_ptr<Material> Material::InstanceOf(const std::shared_ptr<Material>& asset) {
    if (!asset) {
        return nullptr;
    }
    auto instance = std::make_shared<Material>(*asset);
    // An instance of an instance still names the file's asset.
    instance->source_ = asset->source_ ? asset->source_ : asset;
    return instance;
}

std::shared_ptr<Material> Material::Load(const AssetFile& file, std::string& error) {
    using json = nlohmann::json;
    // Parsing runs without exceptions and accepts comments. Bad syntax yields a discarded value
    // and too deep nesting a null one, so both end in the error below.
    const json doc = DataLimits::DepthWithin(file.text) ? json::parse(file.text, nullptr, false, true) : json();
    if (doc.is_discarded() || !doc.is_object()) {
        error = file.path + ": a material is a JSON object {\"color\": [r, g, b, a], \"shader\": \"lit\"}";
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    for (const auto& [key, value] : doc.items()) {
        if (key == "color") {
            // Alpha starts at 1, so [0.2, 0.4, 0.6] loads as (0.2, 0.4, 0.6, 1). The size check
            // keeps the loop inside these four slots.
            float c[4] = {0, 0, 0, 1};
            bool ok = value.is_array() && value.size() >= 3 && value.size() <= 4;
            for (size_t i = 0; ok && i < value.size(); ++i) {
                ok = DataLimits::ReadFloat(value[i], c[i]);
            }
            if (!ok) {
                error = file.path + ": \"color\" expects [r, g, b, a]";
                return nullptr;
            }
            material->color = Color{c[0], c[1], c[2], c[3]};
        } else if (key == "shader") {
            if (!value.is_string()) {
                error = file.path + ": \"shader\" expects a string";
                return nullptr;
            }
            material->shader = value.get<std::string>();
        } else {
            error = file.path + ": unknown key '" + key + "' in a material";
            return nullptr;
        }
    }
    return material;
}

} // namespace bistro
