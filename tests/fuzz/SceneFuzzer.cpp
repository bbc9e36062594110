// Scene and prefab text as `bistro --validate` reads it: built into a world with every problem reported, then the
// component types' own data checks, over an assets root that holds the shipped prefabs, clips, audio and materials.
#include <string>

#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Validation.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace bistro;

namespace {

/// A scratch assets root: the shipped folders and project file linked in, and a folder of its own for the input.
std::filesystem::path AssetsRoot() {
    const std::filesystem::path root = fuzz::FreshScratch();
    const std::filesystem::path shipped = fuzz::ShippedAssets();
    for (const char* entry : {"project.json", "prefabs", "anim", "audio", "materials"}) {
        std::error_code ec;
        std::filesystem::create_symlink(shipped / entry, root / entry, ec);
    }
    std::filesystem::create_directories(root / "fuzz");
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUp();
    static const std::filesystem::path root = AssetsRoot();
    static const ProjectSettings settings = [] {
        ProjectSettings s;
        std::string error;
        ProjectSettings::Load(fuzz::ShippedAssets(), s, error);
        return s;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);

    ValidationReport report;
    World world(World::Detached{});
    settings.Apply(world);
    {
        AssetDatabase assets(root);
        assets.SetReport(&report);
        for (GameObject* scene : SceneLoader::BuildSceneFromText(world, assets, text, "scenes/Fuzz.json", &report)) {
            SceneLoader::CheckData(*scene, "scenes/Fuzz.json", report);
        }
        world.UnloadScene();
    }
    // The same text as a prefab file, loaded through a fresh database as a scene's prefab reference would be.
    fuzz::WriteBytes(root / "fuzz" / "Fuzz.json", text);
    AssetDatabase assets(root);
    assets.SetReport(&report);
    std::string error;
    if (PrefabRef prefab = assets.LoadPrefab("fuzz/Fuzz.json", &error)) {
        SceneLoader::CheckData(prefab->root(), "fuzz/Fuzz.json", report);
    }
    return 0;
}
