/*
 * Tracks where a source's clip and its one-shots have got to, and reports the audible ones as
 * voices. Each playback stores a position and the real time up to which it is counted; Advance
 * moves both on, and Begin resets the time under a new voice id. AudioStep brings playbacks up to
 * date and drops finished ones, and CollectVoices then reads the results. Public controls change
 * the state between steps.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextForm.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Validation.h"

namespace bistro {
namespace {

constexpr float MaxPitch = 3.0f;

/// Voice ids are unique across every source and world of the run, so a device never confuses two playbacks.
uint64_t NextVoiceId() {
    // Counting starts at 1, so a started playback never carries the default id 0. The atomic keeps
    // ids distinct even when several threads ask at once.
    static std::atomic<uint64_t> next{1};
    return next++;
}

} // namespace

void AudioSource::Reflect(Reflector<AudioSource>& r) {
    BISTRO_FIELDS(r, clip, output, playOnAwake, loop, volume, pitch, mute, spatialBlend);
    BISTRO_METHODS(r, Play, Pause, UnPause, Stop);
    r.Check([](const AudioSource& s, ValidationReport& report) {
        // The negated form also reports NaN, which would slip through a plain "below 0 or above 1"
        // test.
        if (!(s.volume >= 0.0f && s.volume <= 1.0f)) {
            report.Error("volume " + ToText(s.volume) + " is outside 0..1");
        }
        if (!(s.pitch >= 0.0f && s.pitch <= MaxPitch)) {
            report.Error("pitch " + ToText(s.pitch) + " is outside 0..3");
        }
        if (s.output.mixer && !s.output.Resolves()) {
            report.Error("output: mixer '" + s.output.mixer->name() + "' has no group '" + s.output.group + "'");
        }
    });
}

void AudioSource::Awake() {
    if (output.mixer && !output.Resolves()) {
        Log::Warning("Audio source '" + gameObject().name() + "': mixer '" + output.mixer->name() + "' has no group '" +
                     output.group + "'; its master group is used");
    }
}

void AudioSource::OnEnable() {
    // Joins the system before playing, so a clip started here already belongs to a registered
    // source.
    world().System<AudioSystem>().Add(*this);
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioSystem* system = world().FindSystem<AudioSystem>()) {
        system->Remove(*this);
    }
}

double AudioSource::Now() const { return world().time.unscaledTime; }

// NaN must not reach Advance, where it would spoil the position for good. A rate of 0 holds the
// position while the source still counts as playing.
float AudioSource::Rate() const { return std::isnan(pitch) ? 0.0f : std::clamp(pitch, 0.0f, MaxPitch); }

float AudioSource::Gain() const {
    if (mute || std::isnan(volume)) {
        return 0.0f;
    }
    // Only the source's own volume is capped at 1; the mixer's gain is applied after the clamp and
    // can raise the result above it.
    return std::clamp(volume, 0.0f, 1.0f) * output.Gain();
}

void AudioSource::Begin(Playback& p, double position) const {
    p.position = position;
    // Time before this moment is not counted, so a resumed clip does not jump ahead by the length
    // of the pause.
    p.clock = Now();
    p.id = NextVoiceId();
}

bool AudioSource::Advance(Playback& p, double now, bool looping) const {
    // The current pitch applies to the whole span since the last update. From 1.9 s, 0.25 s later
    // at pitch 2, the position is 2.4 s.
    p.position += (now - p.clock) * Rate();
    p.clock = now;
    const double length = p.clip ? p.clip->length() : 0.0;
    if (p.position < length) {
        return true;
    }
    // fmod keeps the overshoot, so 2.4 s in a 2 s loop becomes 0.4 s, and several laps in one step
    // also work. The voice id stays, as the sound is unbroken. An empty clip ends even when
    // looping, since fmod by zero gives NaN.
    if (looping && length > 0.0) {
        p.position = std::fmod(p.position, length);
        return true;
    }
    return false;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Debug("Audio source '" + gameObject().name() + "' is inactive: Play ignored");
        return;
    }
    if (!clip) {
        Stop();
        return;
    }
    // Clips are compared by identity, so a source paused on one clip and then given another starts
    // the new one from 0.
    if (state_ == State::Paused && main_.clip == clip.shared()) {
        Begin(main_, main_.position);
    } else {
        main_.clip = clip.shared();
        Begin(main_, 0.0);
    }
    state_ = State::Playing;
}

void AudioSource::Pause() {
    if (!isPlaying()) {
        return;
    }
    // Account the time played since the last audio step, so a resume continues exactly where this left off.
    if (!Advance(main_, Now(), loop)) {
        Stop();
        return;
    }
    state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ != State::Paused || main_.clip != clip.shared() || !isActiveAndEnabled()) {
        return;
    }
    Begin(main_, main_.position);
    state_ = State::Playing;
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    main_ = Playback{};
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AssetRef<AudioClip>& shot, float volumeScale) {
    if (!shot || !isActiveAndEnabled()) {
        return;
    }
    Playback p;
    p.clip = shot.shared();
    // Negative and NaN scales become silence; values above 1 are kept and amplify the shot.
    p.volumeScale = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
    Begin(p, 0.0);
    oneShots_.push_back(std::move(p));
}

// Comparing the clip makes a replacement show at once, before the next AudioStep clears the old
// playback.
bool AudioSource::isPlaying() const { return state_ == State::Playing && main_.clip == clip.shared(); }

bool AudioSource::isPaused() const { return state_ == State::Paused && main_.clip == clip.shared(); }

double AudioSource::time() const {
    // This is the position at the last update; time passed since then is not added.
    return state_ != State::Stopped && main_.clip == clip.shared() ? main_.position : 0.0;
}

void AudioSource::AudioStep(double now) {
    // Tested before advancing, so the old clip gains no more time. It covers the paused state too,
    // where a later UnPause must not revive the old clip.
    if (state_ != State::Stopped && main_.clip != clip.shared()) {
        // The clip was replaced through the field: the old playback is over, one-shots are not.
        state_ = State::Stopped;
        main_ = Playback{};
    }
    if (state_ == State::Playing && !Advance(main_, now, loop)) {
        state_ = State::Stopped;
        main_ = Playback{};
    }
    // One-shots advance whatever the main state is, so they run on during a pause, and they never
    // loop.
    std::erase_if(oneShots_, [&](Playback& p) { return !Advance(p, now, false); });
}

void AudioSource::CollectVoices(std::vector<AudioVoice>& voices) const {
    const float gain = Gain();
    const Vec3 where = transform().position();
    auto add = [&](const Playback& p, bool looping) {
        AudioVoice v;
        v.id = p.id;
        v.clip = p.clip;
        v.source = Ref<AudioSource>(const_cast<AudioSource*>(this));
        v.position = p.position;
        // The main clip's scale stays at 1. A one-shot at scale 0.5 on a source with gain 0.5
        // comes out at 0.25. Muted voices are still listed, with gain 0, so unmuting needs no
        // restart.
        v.gain = gain * p.volumeScale;
        v.pitch = Rate();
        v.loop = looping;
        v.spatialBlend = spatialBlend;
        v.worldPosition = where;
        voices.push_back(std::move(v));
    };
    // A paused clip is left out, which tells the device to stop it; the new id from Begin starts
    // it again on resume.
    if (isPlaying()) {
        add(main_, loop);
    }
    for (const Playback& p : oneShots_) {
        add(p, false);
    }
}

} // namespace bistro
