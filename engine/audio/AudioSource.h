#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"

namespace bistro {

/// Plays a clip. Playback runs on the real clock (it goes on at time scale 0) and is kept by the world's audio system,
/// which advances it once per frame at the animation step: a clip started during a frame is at 0 s until the next
/// frame's audio step. Only an active, enabled source plays: its disable step stops it, and with playOnAwake its
/// enable step starts it.
class AudioSource : public Component {
public:
    /// The clip Play plays. Giving the source another clip while it plays or is paused stops it (isPlaying reads
    /// false), so the next Play starts the new clip from its beginning.
    AssetRef<AudioClip> clip;
    /// The mixer group the sound goes through (no mixer: straight to the device).
    AudioMixerGroup output;
    /// Play at every enable step (at scene load for an active object).
    bool playOnAwake = true;
    /// Start again from the beginning at the clip's end, for ever.
    bool loop = false;
    /// Amplitude factor, read within [0, 1].
    float volume = 1.0f;
    /// Playback rate (1 = the clip's own speed), read within [0, 3].
    float pitch = 1.0f;
    /// Plays on silently (gain 0).
    bool mute = false;
    /// Scene data only: 0 = 2D, 1 = 3D; handed to the device, not used by the bookkeeping.
    float spatialBlend = 0.0f;

    /// Starts the clip from its beginning; after Pause (and with the same clip) it resumes where it was paused
    /// instead. While playing, restarts. Does nothing on an inactive or disabled source, or without a clip.
    void Play();
    /// Holds the clip at its position; Play or UnPause resume it. Does nothing unless it is playing.
    void Pause();
    /// Resumes a paused clip; does nothing otherwise.
    void UnPause();
    /// Stops the clip and every one-shot; the next Play starts from the beginning.
    void Stop();
    /// Plays `shot` once on top of the clip, at volume × `volumeScale`, without touching the clip, its state or
    /// isPlaying. Pause leaves one-shots running; Stop and the disable step end them. Ignored on an inactive source.
    void PlayOneShot(const AssetRef<AudioClip>& shot, float volumeScale = 1.0f);

    /// True while the clip plays: false when paused, stopped, after a non-looping clip has ended, after the clip
    /// was replaced, and on an inactive source.
    bool isPlaying() const;
    /// True while the clip is held by Pause.
    bool isPaused() const;
    /// Seconds into the clip while it plays or is paused; 0 otherwise.
    double time() const;
    /// One-shots still sounding.
    size_t OneShotCount() const { return oneShots_.size(); }

    /// Checks the output group once, at set-up.
    void Awake() override;
    /// Joins the world's audio system; plays when playOnAwake is set.
    void OnEnable() override;
    /// Stops and leaves the audio system.
    void OnDisable() override;

    static void Reflect(Reflector<AudioSource>& r);

private:
    friend class AudioSystem;

    /// One running playback of a clip, accounted up to `clock` (the world's real time).
    struct Playback {
        std::shared_ptr<AudioClip> clip;
        double position = 0.0;
        double clock = 0.0;
        uint64_t id = 0;
        float volumeScale = 1.0f;
    };
    enum class State { Stopped, Playing, Paused };

    /// The audio step: brings every playback up to `now`; ends clips that ran out.
    void AudioStep(double now);
    /// Adds the audible voices of this source to `voices`.
    void CollectVoices(std::vector<AudioVoice>& voices) const;
    /// Moves a playback on to `now`; false when a non-looping clip has run out.
    bool Advance(Playback& p, double now, bool looping) const;
    /// Starts a playback at `position` from now, under a new voice id.
    void Begin(Playback& p, double position) const;
    double Now() const;
    float Gain() const;
    float Rate() const;

    State state_ = State::Stopped;
    Playback main_;
    std::vector<Playback> oneShots_;
};

} // namespace bistro
