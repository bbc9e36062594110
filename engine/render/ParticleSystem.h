#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace bistro {

class RenderWorld;

/// An effect that emits particles at a steady rate for `duration` seconds (again and again when it loops), each
/// living `startLifetime` seconds. The engine keeps the book (playback time, emission, how many particles are
/// alive) and advances it at frame step 6 on game time, so time scale 0 freezes it; a drawing backend draws from
/// that book. Switching the object on plays a play-on-awake system from the start; switching it off stops it and
/// clears its particles.
class ParticleSystem final : public Component {
public:
    /// Plays from the start each time the component becomes active and enabled.
    bool playOnAwake = true;
    /// Seconds of one emission cycle.
    float duration = 5.0f;
    /// Starts a new cycle at the end of each one until stopped.
    bool loop = true;
    /// Seconds each particle lives.
    float startLifetime = 5.0f;
    /// Metres per second each particle leaves the emitter at.
    float startSpeed = 5.0f;
    /// Each particle's size in metres.
    float startSize = 1.0f;
    /// Each particle's colour at birth.
    Color startColor = Color::White();
    /// Particles emitted per second while emitting.
    float emissionRate = 10.0f;

    /// Starts emitting from the beginning of a cycle; does nothing while it is already emitting.
    void Play();
    /// Stops emitting; the particles already out live on to the end of their lifetime. isPlaying reads false.
    void Stop();
    /// Removes the particles that are out (emission goes on if it was going).
    void Clear();

    /// Played and not stopped: emitting, or a finished cycle of a system that does not loop still has particles.
    bool isPlaying() const { return playing_; }
    /// Emitting particles now.
    bool isEmitting() const;
    /// Seconds into the current cycle.
    float time() const;
    /// Particles alive now.
    int particleCount() const;

    /// Plays when playOnAwake is set.
    void OnEnable() override;
    /// Stops and clears.
    void OnDisable() override;

    static void Reflect(Reflector<ParticleSystem>& r);

private:
    friend class RenderWorld;
    /// Frame step 6: `deltaTime` seconds of game time pass.
    void Simulate(float deltaTime);
    /// When emission stops, in seconds since Play (infinite while a looping system runs).
    double EmissionEnd() const;

    bool playing_ = false;
    double elapsed_ = 0.0;   ///< seconds since Play
    double stoppedAt_ = 0.0; ///< when emission was stopped (never played: before it began)
    double clearedAt_ = 0.0; ///< particles emitted before this moment are gone
};

} // namespace bistro
