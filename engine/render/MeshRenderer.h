#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Math.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"
#include "engine/render/Material.h"

namespace bistro {

/// The built-in shapes a renderer draws, each of unit size around the object's origin (the plane lies in x-z).
enum class MeshPrimitive { Box, Sphere, Cylinder, Capsule, Plane };
BISTRO_ENUM(MeshPrimitive, Box, Sphere, Cylinder, Capsule, Plane)

/// Draws a primitive shape at its object's transform with a material. The material field names the shared asset;
/// what the renderer shows, and what code edits through sceneMaterial(), is the scene's instance of it.
class MeshRenderer final : public Component {
public:
    /// The shape drawn.
    MeshPrimitive mesh = MeshPrimitive::Box;
    /// The shared material asset; edit the scene instance (sceneMaterial()), never this template.
    AssetRef<Material> material;
    /// When set, the renderer draws in `color` instead of its material's colour.
    bool overrideColor = false;
    /// The colour drawn while overrideColor is set.
    Color color = Color::White();

    /// The scene's instance of the material (shared with every other holder in the scene), or null without one.
    Material* sceneMaterial();
    /// The colour to draw: the override, else the material instance's colour, else white.
    Color DrawColor();

    /// Lists the renderer for drawing.
    void OnEnable() override;
    /// Takes it off the list.
    void OnDisable() override;

    static void Reflect(Reflector<MeshRenderer>& r);

private:
    std::shared_ptr<Material> instance_;
    const Material* instanceOf_ = nullptr; ///< the asset instance_ was taken for (the field may be reassigned)
};

} // namespace bistro
