#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/data/Asset.h"

namespace bistro {

class Component;

/// How a surface looks: a colour and the name of the shader that draws it. Loaded from assets/materials/*.json
/// ({"color": [r, g, b, a], "shader": "lit"}) once per run and shared; that shared asset is a template. What a
/// scene edits is its own instance (Material::Instance), so edits die with the scene: every holder in one scene
/// shares the instance, and the next load starts again from the asset.
class Material : public std::enable_shared_from_this<Material> {
public:
    /// The surface colour (alpha 1 unless the file says otherwise).
    Color color = Color::White();
    /// The shader name a drawing backend picks its program by ("lit" unless the file says otherwise).
    std::string shader = "lit";

    /// The shared asset a scene instance was copied from; null for the asset itself.
    const Material* source() const { return source_.get(); }

    /// The scene's instance of `asset` for `holder` (a component that references the material): made from the
    /// asset on first request and shared by every holder that asks while an earlier holder still lives; once every
    /// holder is gone (a scene load), the next request starts from a fresh copy. Null for an empty reference.
    static Material* Instance(Component& holder, const AssetRef<Material>& asset);
    /// The same, sharing ownership (tweens keep their target alive this way).
    static std::shared_ptr<Material> SharedInstance(Component& holder, const AssetRef<Material>& asset);

    /// A fresh instance copied from a shared asset.
    static std::shared_ptr<Material> InstanceOf(const std::shared_ptr<Material>& asset);
    /// Reads a material file; null with `error` set when it is not one. Unknown keys are errors.
    static std::shared_ptr<Material> Load(const AssetFile& file, std::string& error);

private:
    std::shared_ptr<const Material> source_;
};

} // namespace bistro
