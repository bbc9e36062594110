/*
 * Play starts the clip on the chosen clock and schedules the component with AnimSystem; AnimStep
 * then advances it and reports whether it still plays. Stop halts only the playback, so scheduled_
 * stays set until the next AnimStep. Reflect exposes the fields and reports clip bindings that
 * find no target.
 */
#include "engine/anim/CutscenePlayer.h"

#include "engine/anim/AnimSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Validation.h"

namespace bistro {

void CutscenePlayer::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void CutscenePlayer::OnDisable() { Stop(); }

bool CutscenePlayer::Play() {
    if (!isActiveAndEnabled()) {
        return false;
    }
    if (!clip) {
        Log::Warning(ClipPlayback::Describe(*this) + ": Play without a clip");
        return false;
    }
    playback_.Start(*this, gameObject(), clip.shared(), Now());
    // A restart during a play, or from a handler inside AnimStep, finds the flag still set and
    // adds no second entry.
    if (!scheduled_) {
        scheduled_ = true;
        world().System<AnimSystem>().Schedule(*this);
    }
    return true;
}

void CutscenePlayer::Stop() { playback_.Stop(); }

double CutscenePlayer::Now() const { return unscaledTime ? world().time.unscaledTime : world().time.time; }

bool CutscenePlayer::AnimStep() {
    if (playback_.Advance(gameObject(), Now()) == ClipPlayback::Step::Ended) {
        // The handler usually switches this object off (and so stops it); whatever it does is final.
        onEnd.Invoke();
    }
    // Read after onEnd, so a handler that calls Play keeps the component scheduled.
    scheduled_ = playback_.playing();
    return scheduled_;
}

void CutscenePlayer::Reflect(Reflector<CutscenePlayer>& r) {
    BISTRO_FIELDS(r, clip, playOnAwake, unscaledTime, onEnd);
    r.Check([](const CutscenePlayer& p, ValidationReport& report) {
        if (!p.clip) {
            return;
        }
        for (const std::string& problem : ClipPlayback::Problems(p.gameObject(), *p.clip)) {
            report.Error(problem);
        }
    });
}

} // namespace bistro
