/*
 * Tells the type registry about the source and listener components and gives the asset database
 * one loader per audio asset type.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"

namespace bistro {

void RegisterAudioModule() {
    Types::Register<AudioSource>();
    Types::Register<AudioListener>();
    // Both loaders hand on the file's text and path and report failure through error.
    AssetDatabase::RegisterLoader<AudioClip>(
        [](const AssetFile& file, std::string& error) { return AudioClip::Load(file.text, file.path, error); });
    AssetDatabase::RegisterLoader<AudioMixer>(
        [](const AssetFile& file, std::string& error) { return AudioMixer::FromJson(file.text, file.path, error); });
}

} // namespace bistro
