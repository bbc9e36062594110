#pragma once

namespace bistro {

/// Registers the audio component types (AudioSource, AudioListener) and the loaders of the audio assets
/// (AudioClip: .wav files and .json synthesized-clip descriptions; AudioMixer: .json mixers). Idempotent.
void RegisterAudioModule();

} // namespace bistro
