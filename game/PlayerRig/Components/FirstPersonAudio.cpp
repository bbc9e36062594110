/*
 * Plays the player's looping movement sounds and one-shot clips. The two work separately:
 * FixedUpdate polls the body, probe and crouch and hands one source, or null, to
 * SetPlayingMovingAudio, while the one-shots run from events joined in OnEnable and left in
 * OnDisable. The one-shot handlers all go through PlayRandomClip, which uses the clip held by the
 * source as its memory of what played last.
 */
#include "game/PlayerRig/Components/FirstPersonAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "game/PlayerRig/Components/Crouch.h"
#include "game/PlayerRig/Components/GroundCheck.h"
#include "game/PlayerRig/Components/Jump.h"
#include "game/PlayerRig/FirstPersonMovement.h"

namespace bistro {

void FirstPersonAudio::Reflect(Reflector<FirstPersonAudio>& r) {
    BISTRO_FIELDS(r, character, groundCheck, stepAudio, runningAudio, velocityThreshold, landingAudio, landingSFX, jump,
                  jumpAudio, jumpSFX, crouch, crouchStartAudio, crouchedAudio, crouchEndAudio, crouchStartSFX,
                  crouchEndSFX);
    r.Check([](const FirstPersonAudio& a, ValidationReport& report) {
        CheckSet(a, a.character, report, "the movement sounds need the body mover");
        CheckSet(a, a.groundCheck, report, "the movement sounds need the ground probe");
        // The first clip that differs from the front one ends the check, so A, A, B passes at B
        // while A, A, A is reported.
        auto distinct = [&](const std::vector<AssetRef<AudioClip>>& clips) {
            // With two or more clips, a list of one clip repeated could never avoid repeating itself.
            if (clips.size() >= 2) {
                for (const auto& clip : clips) {
                    if (clip.get() != clips.front().get()) {
                        return;
                    }
                }
                report.Error(FieldName(a, &clips) + " holds two or more clips, all the same");
            }
        };
        distinct(a.landingSFX);
        distinct(a.jumpSFX);
        distinct(a.crouchStartSFX);
        distinct(a.crouchEndSFX);
    });
}

void FirstPersonAudio::PlayRandomClip(AudioSource* audio, const std::vector<AssetRef<AudioClip>>& clips) {
    if (!audio) {
        return;
    }
    std::vector<size_t> present;
    std::vector<size_t> others;
    for (size_t i = 0; i < clips.size(); ++i) {
        if (!clips[i]) {
            continue;
        }
        // Indices are kept rather than clips, so a clip listed twice is twice as likely to be
        // drawn. With the source holding A and a list of A, absent, B, A, present is 0, 2, 3 and
        // others is only 2, so B plays.
        present.push_back(i);
        if (clips[i].get() != audio->clip.get()) {
            others.push_back(i);
        }
    }
    if (present.empty()) {
        return;
    }
    // One draw among the alternatives instead of redrawing until one turns up, which could loop for ever on a list
    // that holds only the current clip.
    const std::vector<size_t>& pool = (present.size() >= 2 && !others.empty()) ? others : present;
    // Range is given the pool's size as its upper bound, so this index relies on that bound never
    // being drawn.
    const size_t pick = pool[static_cast<size_t>(Random::Range(0, static_cast<int>(pool.size())))];
    audio->clip = clips[pick];
    audio->Play();
}

void FirstPersonAudio::Awake() {
    Present(*this, character, "no movement sounds");
    Present(*this, groundCheck, "no movement sounds");
}

void FirstPersonAudio::OnEnable() { SubscribeToEvents(); }

void FirstPersonAudio::OnDisable() { UnsubscribeToEvents(); }

void FirstPersonAudio::SubscribeToEvents() {
    // Leaving first makes a repeated call harmless: old callbacks go before new ones are added.
    UnsubscribeToEvents();
    if (GroundCheck* probe = groundCheck.Get()) {
        probe->Grounded.Add(this, &FirstPersonAudio::PlayLandingAudio);
        subscribedGroundCheck_ = probe;
    }
    if (Jump* j = jump.Get()) {
        j->Jumped.Add(this, &FirstPersonAudio::PlayJumpAudio);
        subscribedJump_ = j;
    }
    if (Crouch* c = crouch.Get()) {
        c->CrouchStart.Add(this, &FirstPersonAudio::PlayCrouchStartAudio);
        c->CrouchEnd.Add(this, &FirstPersonAudio::PlayCrouchEndAudio);
        subscribedCrouch_ = c;
    }
}

void FirstPersonAudio::UnsubscribeToEvents() {
    if (GroundCheck* probe = subscribedGroundCheck_.Get()) {
        probe->Grounded.Remove(this, &FirstPersonAudio::PlayLandingAudio);
    }
    if (Jump* j = subscribedJump_.Get()) {
        j->Jumped.Remove(this, &FirstPersonAudio::PlayJumpAudio);
    }
    if (Crouch* c = subscribedCrouch_.Get()) {
        c->CrouchStart.Remove(this, &FirstPersonAudio::PlayCrouchStartAudio);
        c->CrouchEnd.Remove(this, &FirstPersonAudio::PlayCrouchEndAudio);
    }
    // Forgetting the parts makes a second call find nothing to leave.
    subscribedGroundCheck_.Reset();
    subscribedJump_.Reset();
    subscribedCrouch_.Reset();
}

Vec2 FirstPersonAudio::CurrentCharacterPosition() const {
    const FirstPersonMovement* body = character.Get();
    if (!body) {
        // Returning the previous position makes the distance moved 0 when there is no body.
        return lastCharacterPosition;
    }
    const Vec3 p = body->transform().position();
    // Height is dropped, so rising or falling straight up or down does not count as walking.
    return Vec2{p.x, p.z};
}

std::array<AudioSource*, 3> FirstPersonAudio::MovingAudios() const {
    return {stepAudio.Get(), runningAudio.Get(), crouchedAudio.Get()};
}

void FirstPersonAudio::FixedUpdate() {
    const Vec2 current = CurrentCharacterPosition();
    const float moved = Distance(current, lastCharacterPosition);
    const FirstPersonMovement* body = character.Get();
    const GroundCheck* probe = groundCheck.Get();
    const Crouch* crouching = crouch.Get();

    AudioSource* choice = nullptr;
    // Order decides the sound: standing still or being airborne silences everything, and crouching
    // wins over running. The threshold is a distance per step, not a speed: at 50 steps a second,
    // 0.01 units means 0.5 units per second.
    if (!body || !probe || !probe->isGrounded || moved < velocityThreshold) {
        choice = nullptr;
    } else if (crouching && crouching->IsCrouched()) {
        choice = crouchedAudio.Get();
    } else if (body->IsRunning()) {
        choice = runningAudio.Get();
    } else {
        choice = stepAudio.Get();
    }
    SetPlayingMovingAudio(choice);
    // Stored only after the distance was taken; any earlier and every step would measure 0.
    lastCharacterPosition = current;
}

void FirstPersonAudio::SetPlayingMovingAudio(AudioSource* audioToPlay) {
    for (AudioSource* source : MovingAudios()) {
        // Comparing sources rather than fields lets two movement sounds share one source without
        // it being paused while it is the choice.
        if (source && source != audioToPlay) {
            source->Pause();
        }
    }
    // Play is skipped on a source already playing, since this runs in every physics step.
    if (audioToPlay && !audioToPlay->isPlaying()) {
        audioToPlay->Play();
    }
}

void FirstPersonAudio::PlayLandingAudio() { PlayRandomClip(landingAudio.Get(), landingSFX); }

void FirstPersonAudio::PlayJumpAudio() { PlayRandomClip(jumpAudio.Get(), jumpSFX); }

void FirstPersonAudio::PlayCrouchStartAudio() { PlayRandomClip(crouchStartAudio.Get(), crouchStartSFX); }

void FirstPersonAudio::PlayCrouchEndAudio() { PlayRandomClip(crouchEndAudio.Get(), crouchEndSFX); }

} // namespace bistro
