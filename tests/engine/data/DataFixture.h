#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Reflect.h"
#include "engine/data/Validation.h"
#include "tests/support/SceneFixture.h"

namespace bistro::testing {

enum class Flavour { Plain, Salty, Sweet };
BISTRO_ENUM(Flavour, Plain, Salty, Sweet)

/// A record with a reference inside, to check nested reading and remapping.
struct Line {
    int id = -1;
    float price = 0.0f;
    Ref<GameObject> item;
    static void Reflect(Reflector<Line>& r) {
        r.Field("id", &Line::id).Field("price", &Line::price).Field("item", &Line::item);
    }
};

/// A component with a field of every kind the data layer reads.
class Gadget : public Component {
public:
    int count = 7;
    float speed = 1.5f;
    bool on = false;
    std::string label = "none";
    Vec3 offset{};
    Quat turn{};
    Color tint{1, 1, 1, 1};
    Flavour flavour = Flavour::Plain;
    LayerMask mask;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<Gadget> partner;
    std::vector<int> numbers;
    std::vector<Line> lines;
    Bindings<> onPress;
    Bindings<int, std::string> onNamed;
    PrefabRef spawn;

    int pressed = 0;
    int lastArg = -1;
    std::string lastName;
    int secret() const { return secret_; }

    void Press() { ++pressed; }
    void PressWith(int v) { lastArg = v; }
    void Named(int v, std::string name) {
        lastArg = v;
        lastName = std::move(name);
    }

    static void Reflect(Reflector<Gadget>& r) {
        BISTRO_FIELDS(r, count, speed, on, label, offset, turn, tint, flavour, mask, target, anchor, partner, numbers,
                      lines, onPress, onNamed, spawn);
        r.Field("secret", &Gadget::secret_);
        BISTRO_METHODS(r, Press, PressWith, Named);
        r.Check([](const Gadget& g, ValidationReport& report) {
            if (g.count < 0) {
                report.Error("count must not be negative");
            }
        });
    }

private:
    int secret_ = 0;
};

/// Records its lifecycle steps into a shared journal.
class Journal : public Component {
public:
    static inline std::vector<std::string> entries;
    std::string note;
    bool destroySelfInAwake = false;

    void Awake() override {
        entries.push_back("Awake " + note);
        if (destroySelfInAwake) {
            world().Destroy(gameObject());
        }
    }
    void OnEnable() override { entries.push_back("OnEnable " + note); }
    void Start() override { entries.push_back("Start " + note); }
    void Update() override { entries.push_back("Update " + note); }
    void OnDisable() override { entries.push_back("OnDisable " + note); }

    static void Reflect(Reflector<Journal>& r) {
        r.Field("note", &Journal::note).Field("destroySelfInAwake", &Journal::destroySelfInAwake);
    }
};

class DataTest : public SceneFixture {
protected:
    DataTest() {
        Types::Register<Gadget>();
        Types::Register<Journal>();
        Journal::entries.clear();
    }
};

} // namespace bistro::testing
