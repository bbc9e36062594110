/*
 * Registers the render components with the type registry and makes Material::Load the loader for
 * material assets.
 */
#include "engine/render/RenderModule.h"

#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraProbe.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenIndicator.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/Volume.h"

namespace bistro {

void RegisterRenderModule() {
    // The initialiser of a local static runs on the first call only, and concurrent callers wait
    // for it to finish, so repeated calls register nothing twice.
    static const bool registered = [] {
        Types::Register<Camera>();
        Types::Register<VirtualCamera>();
        Types::Register<CameraBrain>();
        Types::Register<CameraProbe>();
        Types::Register<MeshRenderer>();
        Types::Register<ParticleSystem>();
        Types::Register<Outline>();
        Types::Register<OffscreenIndicator>();
        Types::Register<Volume>();
        AssetDatabase::RegisterLoader<Material>(&Material::Load);
        return true;
    }();
    (void)registered;
}

} // namespace bistro
