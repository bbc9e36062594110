#pragma once

#include <array>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"

namespace bistro {

class AudioSource;
class Crouch;
class FirstPersonMovement;
class GroundCheck;
class Jump;

/// The player's movement sounds. In every physics step it lets exactly one of the walking, running and crouched
/// sounds play (or none) from the body's horizontal movement since the previous step, the ground probe and the run
/// and crouch states; it plays a random clip when the body lands, jumps, starts and stops crouching.
class FirstPersonAudio : public Component {
public:
    /// The body mover; its object's position and IsRunning are read. Required.
    Ref<FirstPersonMovement> character;
    /// The ground probe. Required: without it the movement sounds stay silent.
    Ref<GroundCheck> groundCheck;
    /// Walking sound.
    Ref<AudioSource> stepAudio;
    /// Running sound.
    Ref<AudioSource> runningAudio;
    /// Horizontal distance per physics step, in units, from which the body counts as moving.
    float velocityThreshold = 0.01f;
    /// Source of the landing clips.
    Ref<AudioSource> landingAudio;
    /// Landing clips, one drawn per landing.
    std::vector<AssetRef<AudioClip>> landingSFX;
    /// The jump; optional.
    Ref<Jump> jump;
    /// Source of the jump clips.
    Ref<AudioSource> jumpAudio;
    /// Jump clips, one drawn per jump.
    std::vector<AssetRef<AudioClip>> jumpSFX;
    /// The crouch; optional.
    Ref<Crouch> crouch;
    /// Source of the crouch-start clips.
    Ref<AudioSource> crouchStartAudio;
    /// Crouched walking sound.
    Ref<AudioSource> crouchedAudio;
    /// Source of the crouch-end clips.
    Ref<AudioSource> crouchEndAudio;
    /// Crouch-start clips, one drawn per crouch.
    std::vector<AssetRef<AudioClip>> crouchStartSFX;
    /// Crouch-end clips, one drawn each time the body stands up.
    std::vector<AssetRef<AudioClip>> crouchEndSFX;

    /// Gives `audio` a random clip of `clips` and plays it. Draws among the clips that differ from the one the
    /// source holds, so a source never repeats itself while it has an alternative; when none differs it plays the
    /// clip drawn among all. Nothing without a source or without clips; absent clips are never drawn.
    static void PlayRandomClip(AudioSource* audio, const std::vector<AssetRef<AudioClip>>& clips);

    /// Warns once about a missing body mover or ground probe.
    void Awake() override;
    /// Joins the landing, jump and crouch events of the parts that are present.
    void OnEnable() override;
    /// The choice of movement sound, then the body's position kept for the next step.
    void FixedUpdate() override;
    /// Leaves the events it joined, so switching off and on never doubles a callback.
    void OnDisable() override;

    static void Reflect(Reflector<FirstPersonAudio>& r);

private:
    /// The x and z of the body's world position.
    Vec2 CurrentCharacterPosition() const;
    /// The three movement sounds: walking, running, crouched.
    std::array<AudioSource*, 3> MovingAudios() const;
    /// Pauses every movement sound but `audioToPlay` and plays that one unless it plays already.
    void SetPlayingMovingAudio(AudioSource* audioToPlay);
    /// One random clip of each one-shot source's list, on its event.
    void PlayLandingAudio();
    void PlayJumpAudio();
    void PlayCrouchStartAudio();
    void PlayCrouchEndAudio();
    /// Joins (and leaves) Grounded, Jumped, CrouchStart and CrouchEnd of the parts present.
    void SubscribeToEvents();
    void UnsubscribeToEvents();

    /// The body's world x and z at the previous physics step.
    Vec2 lastCharacterPosition{0.0f, 0.0f};
    /// The parts whose events this component joined, so it leaves the same ones even if the fields change.
    Ref<GroundCheck> subscribedGroundCheck_;
    Ref<Jump> subscribedJump_;
    Ref<Crouch> subscribedCrouch_;
};

} // namespace bistro
