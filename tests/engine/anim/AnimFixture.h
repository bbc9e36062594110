#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimModule.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/CutscenePlayer.h"
#include "engine/data/Reflect.h"
#include "tests/support/SceneFixture.h"

namespace bistro::testing {

/// Stands in for the interface image the fade clip drives: a colour under the scene field name "color".
class Image : public Component {
public:
    Color color = Color::White();
    static void Reflect(Reflector<Image>& r) { r.Field("color", &Image::color); }
};

/// Stands in for the overlay's switch-off handler: the clip's end event calls it and it switches its object off.
class FadeOff : public Component {
public:
    int calls = 0;
    void DisableSelf() {
        ++calls;
        gameObject().SetActive(false);
    }
    static void Reflect(Reflector<FadeOff>& r) { r.Method("DisableSelf", &FadeOff::DisableSelf); }
};

/// Fields of each animatable kind and methods a clip event can call; `onMark` lets a test act inside an event.
class Lamp : public Component {
public:
    float intensity = 0.0f;
    int level = 0;
    bool lit = false;
    Vec3 offset{};
    std::string label;

    std::vector<float> markTimes; ///< the owning player's playhead at each Mark
    int lastArg = -1;
    std::function<void(Lamp&)> onMark;

    void Mark() {
        auto* a = GetComponent<Animation>();
        auto* c = GetComponent<CutscenePlayer>();
        markTimes.push_back(a ? a->time() : c ? c->time() : -1.0f);
        if (onMark) {
            onMark(*this);
        }
    }
    void MarkWith(int v) { lastArg = v; }

    static void Reflect(Reflector<Lamp>& r) {
        r.Field("intensity", &Lamp::intensity)
            .Field("level", &Lamp::level)
            .Field("lit", &Lamp::lit)
            .Field("offset", &Lamp::offset)
            .Field("label", &Lamp::label);
        r.Method("Mark", &Lamp::Mark).Method("MarkWith", &Lamp::MarkWith);
    }
};

/// Receives a cutscene's end binding and, like the game's handler, may switch the cutscene off.
class EndListener : public Component {
public:
    int ends = 0;
    Ref<GameObject> switchOff;
    void OnEnd() {
        ++ends;
        if (switchOff) {
            switchOff->SetActive(false);
        }
    }
    static void Reflect(Reflector<EndListener>& r) {
        r.Field("switchOff", &EndListener::switchOff);
        r.Method("OnEnd", &EndListener::OnEnd);
    }
};

class AnimTest : public SceneFixture {
protected:
    AnimTest() {
        RegisterAnimModule();
        Types::Register<Image>();
        Types::Register<FadeOff>();
        Types::Register<Lamp>();
        Types::Register<EndListener>();
    }

    /// Writes anim/<name>.json into the test's assets folder.
    void WriteClip(const std::string& name, const std::string& json) { folder.Write("anim/" + name + ".json", json); }

    /// Runs frames of `dt` real seconds until `seconds` have passed.
    void Run(double seconds, double dt = 0.1) {
        const auto frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) {
            world.Frame(dt);
        }
    }
};

} // namespace bistro::testing
