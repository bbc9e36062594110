/*
 * Supplies the components, asset folder and fixture that the data-layer tests share. Gadget and
 * Journal describe their members through Reflect, which is how JSON keys reach fields and how
 * bindings find methods by name. DataTest registers both types, then Load builds objects from JSON
 * text and spawns the roots, so lifecycle steps start only after the whole scene is built. Journal
 * writes those steps into one static list, which the fixture empties before each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Validation.h"

namespace bistro::testing {

enum class Flavour { Plain, Salty, Sweet };
// The names listed here are the words data may use: "Sweet" reads as Flavour::Sweet, while an
// unlisted "Sour" is reported as not a Flavour.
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
    // A default of 7, like "none" for the label, differs from a zeroed or emptied field, so a test
    // can tell that a key left out of the JSON left the member alone.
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

    // These three are absent from Reflect, so only the methods below change them. A lastArg of -1
    // means that neither PressWith nor Named has run yet.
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
        r.Field("count", &Gadget::count)
            .Field("speed", &Gadget::speed)
            .Field("on", &Gadget::on)
            .Field("label", &Gadget::label)
            .Field("offset", &Gadget::offset)
            .Field("turn", &Gadget::turn)
            .Field("tint", &Gadget::tint)
            .Field("flavour", &Gadget::flavour)
            .Field("mask", &Gadget::mask)
            .Field("target", &Gadget::target)
            .Field("anchor", &Gadget::anchor)
            .Field("partner", &Gadget::partner)
            .Field("numbers", &Gadget::numbers)
            .Field("lines", &Gadget::lines)
            .Field("onPress", &Gadget::onPress)
            .Field("onNamed", &Gadget::onNamed)
            .Field("spawn", &Gadget::spawn)
            .Field("secret", &Gadget::secret_);
        r.Method("Press", &Gadget::Press).Method("PressWith", &Gadget::PressWith).Method("Named", &Gadget::Named);
        // Reports a negative count but leaves the value as it is; 0 passes.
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
        // Recorded before the destroy below, so a component that removes its own object still
        // leaves its Awake entry.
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

/// A folder of asset files for one test, removed afterwards.
class AssetFolder {
public:
    AssetFolder() {
        static int counter = 0;
        // The process id keeps parallel test runs apart; the counter keeps folders within one
        // process apart.
        root_ = std::filesystem::temp_directory_path() /
                ("bistro-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
    }
    ~AssetFolder() {
        // With an error code, remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::path full = root_ / path;
        std::filesystem::create_directories(full.parent_path());
        // The temporary stream closes at the end of this statement, so the text is complete before
        // a test reads the file. Writing the same path again replaces the old content.
        std::ofstream(full) << text;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

class DataTest : public ::testing::Test {
protected:
    DataTest() {
        Types::Register<Gadget>();
        Types::Register<Journal>();
        Journal::entries.clear();
        Log::SetConsole(false);
    }
    ~DataTest() override { Log::SetConsole(true); }

    /// Builds a scene from JSON text (problems into `report`) and brings it to life.
    std::vector<GameObject*> Load(const std::string& json, ValidationReport* report = nullptr) {
        auto roots = SceneLoader::BuildSceneFromText(world, *assets, json, "scenes/Test.json", report);
        for (GameObject* r : roots) {
            world.Spawn(*r);
        }
        return roots;
    }
    template <class T> T* Get(const std::string& path) {
        GameObject* go = world.Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    // Order matters: assets takes its root from folder, so folder is declared first and, being
    // destroyed last, its files outlive the database.
    AssetFolder folder;
    World world;
    std::unique_ptr<AssetDatabase> assets = std::make_unique<AssetDatabase>(folder.root());
};

} // namespace bistro::testing
