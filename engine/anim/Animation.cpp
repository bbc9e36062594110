/*
 * Plays one clip at a time by passing the clip, the object and the chosen clock to a ClipPlayback,
 * and keeps the component listed with the world's AnimSystem while something plays. Both Play
 * overloads end in PlayClip, which starts playback and joins the list; AnimStep advances it each
 * animation phase and leaves the list by returning false.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/AnimSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Validation.h"

namespace bistro {

void Animation::OnEnable() {
    if (playAutomatically && clip) {
        Play();
    }
}

void Animation::OnDisable() { Stop(); }

bool Animation::Play() {
    if (!isActiveAndEnabled()) {
        return false;
    }
    if (!clip) {
        Log::Warning(ClipPlayback::Describe(*this) + ": Play without a default clip");
        return false;
    }
    return PlayClip(clip);
}

bool Animation::Play(std::string_view name) {
    if (!isActiveAndEnabled()) {
        return false;
    }
    // The default clip is tried first, so it wins over a clip in the list with the same name.
    if (clip && clip->name == name) {
        return PlayClip(clip);
    }
    for (const AssetRef<AnimationClip>& c : clips) {
        if (c && c->name == name) {
            return PlayClip(c);
        }
    }
    Log::Warning(ClipPlayback::Describe(*this) + ": no clip named '" + std::string(name) + "'");
    return false;
}

bool Animation::PlayClip(const AssetRef<AnimationClip>& which) {
    playback_.Start(*this, gameObject(), which.shared(), Now());
    // Stop leaves scheduled_ set until the next AnimStep, so Stop followed by Play reuses the
    // entry already listed. A second entry would advance the clip twice per frame.
    if (!scheduled_) {
        scheduled_ = true;
        world().System<AnimSystem>().Schedule(*this);
    }
    return true;
}

void Animation::Stop() { playback_.Stop(); }

bool Animation::IsPlaying(std::string_view name) const {
    return playback_.playing() && playback_.clip() && playback_.clip()->name == name;
}

double Animation::Now() const { return unscaledTime ? world().time.unscaledTime : world().time.time; }

bool Animation::AnimStep() {
    playback_.Advance(gameObject(), Now());
    // Read after Advance, so a clip started again during that call keeps its place.
    scheduled_ = playback_.playing();
    return scheduled_;
}

void Animation::Reflect(Reflector<Animation>& r) {
    BISTRO_FIELDS(r, clip, clips, playAutomatically, unscaledTime);
    r.Check([](const Animation& a, ValidationReport& report) {
        std::vector<std::string> checked;
        auto check = [&](const AssetRef<AnimationClip>& c) {
            if (!c || std::find(checked.begin(), checked.end(), c->file) != checked.end()) {
                return;
            }
            checked.push_back(c->file);
            for (const std::string& problem : ClipPlayback::Problems(a.gameObject(), *c)) {
                report.Error(problem);
            }
        };
        check(a.clip);
        for (const AssetRef<AnimationClip>& c : a.clips) {
            check(c);
        }
    });
}

} // namespace bistro
