// Clip files: a clip that loads keeps its promises (a finite length, keys in order, events inside the clip) and
// plays from start to well past its end on an object without reading out of bounds.
#include <cmath>
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace bistro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUp();
    std::string error;
    std::shared_ptr<AnimationClip> clip =
        AnimationClip::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "anim/Fuzz.json", error);
    // Rejecting the input is a normal outcome; only clips that parse are held to the checks below.
    if (!clip) {
        return 0;
    }
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(clip->length) || clip->length < 0.0f) {
        fuzz::Fail("a clip loaded with a length that is negative or not finite");
    }
    for (const ClipCurve& curve : clip->curves) {
        if (curve.curve.keys.empty()) {
            fuzz::Fail("a clip loaded with a curve without keys");
        }
        // Equal times are allowed: keys at 0, 1, 1 pass, while 0, 2, 1 fails on the last pair.
        for (size_t i = 1; i < curve.curve.keys.size(); ++i) {
            if (curve.curve.keys[i].time < curve.curve.keys[i - 1].time) {
                fuzz::Fail("a clip loaded with keys out of time order");
            }
        }
    }
    for (const ClipEvent& event : clip->events) {
        // Written as a negated range so that a NaN time fails too.
        if (!(event.time >= 0.0f && event.time <= clip->length)) {
            fuzz::Fail("a clip loaded with an event outside it");
        }
    }

    World world(World::Detached{});
    GameObject& root = world.CreateObject("Root");
    world.CreateObject("Child", &root.transform());
    Animation& owner = root.AddComponent<Animation>();
    // The result is dropped; the call is here to run the check itself on the parsed clip.
    ClipPlayback::Problems(root, *clip);
    ClipPlayback playback;
    playback.Start(owner, root, clip, 0.0);
    const double length = clip->length;
    // A length of 2 gives the times 0, 0.5, 1, 2, 3, 6.5 and 1e6. A length of 0 repeats time 0
    // before the jump to 1e6, and one above about 307,692 makes the last step go backwards.
    for (const double t : {0.0, length * 0.25, length * 0.5, length, length * 1.5, length * 3.25, 1e6}) {
        if (playback.Advance(root, t) == ClipPlayback::Step::Stopped) {
            break;
        }
    }
    return 0;
}
