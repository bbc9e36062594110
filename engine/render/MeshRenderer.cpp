#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderWorld.h"

namespace bistro {

Material* MeshRenderer::sceneMaterial() {
    if (!material) {
        instance_.reset();
        instanceOf_ = nullptr;
        return nullptr;
    }
    // While this renderer lives it holds its instance, so the cached one stays the scene's until the field changes.
    if (!instance_ || instanceOf_ != material.get()) {
        instance_ = Material::SharedInstance(*this, material);
        instanceOf_ = material.get();
    }
    return instance_.get();
}

Color MeshRenderer::DrawColor() {
    if (overrideColor) {
        return color;
    }
    const Material* m = sceneMaterial();
    return m ? m->color : Color::White();
}

void MeshRenderer::OnEnable() { RenderWorld::Of(*this).Add(*this); }

void MeshRenderer::OnDisable() { RenderWorld::Of(*this).Remove(*this); }

void MeshRenderer::Reflect(Reflector<MeshRenderer>& r) { BISTRO_FIELDS(r, mesh, material, overrideColor, color); }

} // namespace bistro
