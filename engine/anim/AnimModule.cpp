#include "engine/anim/AnimModule.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/CutscenePlayer.h"
#include "engine/data/Asset.h"
#include "engine/data/DataLimits.h"
#include "engine/data/Reflect.h"
#include "engine/data/Validation.h"

namespace bistro {
namespace {

/// Loads every file of assets/anim as what it is (a controller has layers; anything else is a clip), so a fault in
/// one that no scene names yet is still reported.
void CheckAnimFolder(AssetDatabase& assets, const std::vector<std::string>& files, ValidationReport& report) {
    for (const std::string& file : files) {
        AssetFile source;
        std::string error;
        if (!assets.ReadFile(file, source, error)) {
            report.Add(file, "", error);
            continue;
        }
        // A text nested too deep is not parsed here; the clip loader reports it.
        const nlohmann::json doc = DataLimits::DepthWithin(source.text)
                                       ? nlohmann::json::parse(source.text, nullptr, false, true)
                                       : nlohmann::json();
        const bool controller = doc.is_object() && doc.contains("layers");
        const bool loaded = controller ? static_cast<bool>(assets.Load<AnimatorController>(file, &error))
                                       : static_cast<bool>(assets.Load<AnimationClip>(file, &error));
        if (!loaded) {
            // The loaders' messages start with the file already.
            const std::string prefix = file + ": ";
            report.Add(file, "", error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error);
        }
    }
}

} // namespace

void RegisterAnimModule() {
    static const bool registered = [] {
        Types::Register<Animation>();
        Types::Register<CutscenePlayer>();
        Types::Register<Animator>();
        AssetDatabase::RegisterLoader<AnimationClip>(&AnimationClip::Load);
        AssetDatabase::RegisterLoader<AnimatorController>(&AnimatorController::Load);
        RegisterAssetFolderCheck("anim", &CheckAnimFolder);
        return true;
    }();
    (void)registered;
}

} // namespace bistro
