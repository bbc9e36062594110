/*
 * Once per animation phase this drops dead handles, advances the live sources, then gathers their
 * voices and passes them to the device with the listener's transform. Components join and leave in
 * their enable and disable steps, and list order carries meaning: sources give the order of the
 * voices, and the last live listener is the one heard. Handles can outlive their targets, so
 * readers test each one before use.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"

namespace bistro {
namespace {

std::shared_ptr<AudioDevice>& DefaultSlot() {
    static std::shared_ptr<AudioDevice> device = std::make_shared<NullAudioDevice>();
    return device;
}

/// Drops handles whose target is gone (a destroyed object leaves through its disable step, but the world may
/// also free components without one when it shuts down).
template <class T> void Compact(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

} // namespace

// The hook captures this, so the destructor has to remove it. The device is taken from the default
// once, here; a later SetDefaultDevice leaves this world's device alone.
AudioSystem::AudioSystem(World& world) : world_(world), device_(DefaultDevice()) {
    hook_ = world_.AddPhaseHook(Phase::Animation, [this] { Step(); });
}

AudioSystem::~AudioSystem() { world_.RemovePhaseHook(hook_); }

void AudioSystem::SetDefaultDevice(std::shared_ptr<AudioDevice> device) {
    DefaultSlot() = device ? std::move(device) : std::make_shared<NullAudioDevice>();
}

std::shared_ptr<AudioDevice> AudioSystem::DefaultDevice() { return DefaultSlot(); }

// Substituting a null device keeps device_ non-null, which device() and Step rely on when they
// dereference it.
void AudioSystem::SetDevice(std::shared_ptr<AudioDevice> device) {
    device_ = device ? std::move(device) : std::make_shared<NullAudioDevice>();
}

void AudioSystem::Add(AudioSource& source) {
    // A source added twice keeps its first place and is not advanced or heard twice.
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
        sources_.emplace_back(&source);
    }
}

void AudioSystem::Remove(AudioSource& source) {
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return r.Id() == source.Id(); });
}

// Unlike a source, a listener added again moves to the end of the list, which makes it the live
// one.
void AudioSystem::Add(AudioListener& listener) {
    Remove(listener);
    listeners_.emplace_back(&listener);
}

void AudioSystem::Remove(AudioListener& listener) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return r.Id() == listener.Id(); });
}

AudioListener* AudioSystem::Listener() const {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
        if (AudioListener* l = it->Get()) {
            return l;
        }
    }
    return nullptr;
}

size_t AudioSystem::ListenerCount() const {
    return static_cast<size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](const auto& r) { return bool(r); }));
}

size_t AudioSystem::SourceCount() const {
    return static_cast<size_t>(std::count_if(sources_.begin(), sources_.end(), [](const auto& r) { return bool(r); }));
}

std::vector<AudioVoice> AudioSystem::Voices() const {
    std::vector<AudioVoice> voices;
    for (const Ref<AudioSource>& r : sources_) {
        if (AudioSource* s = r.Get()) {
            s->CollectVoices(voices);
        }
    }
    return voices;
}

// The lists are compacted first so that the listener count below covers living ones only, and
// sources advance before Voices is called so that the device gets positions as of this step.
void AudioSystem::Step() {
    Compact(sources_);
    Compact(listeners_);
    const double now = world_.time.unscaledTime;
    // A snapshot: nothing in a step runs game code today, but a device callback must not see the list move.
    const std::vector<Ref<AudioSource>> sources = sources_;
    for (const Ref<AudioSource>& r : sources) {
        if (AudioSource* s = r.Get()) {
            s->AudioStep(now);
        }
    }
    if (listeners_.size() > 1 && !warnedListeners_) {
        warnedListeners_ = true;
        Log::Warning("More than one audio listener is active; the one enabled last is heard");
    }
    const AudioListener* listener = Listener();
    device_->Update(Voices(), listener ? &listener->transform() : nullptr);
}

} // namespace bistro
