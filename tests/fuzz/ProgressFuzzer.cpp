// The progress store on any file content: loading never crashes, and whatever it loaded survives a save and a reload.
#include <nlohmann/json.hpp>

#include "engine/prefs/PrefStore.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace bistro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUp();
    const std::filesystem::path file = fuzz::FreshScratch() / "progress.json";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::WriteBytes(file, bytes);

    PrefStore store(file);
    // The keys the input names, of either kind: what they read as must be what a reload reads after a save.
    std::vector<std::string> keys{"SoftCurreny", "PlayerLevel", "XP"};
    const nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false, true);
    if (doc.is_object()) {
        for (const char* section : {"ints", "floats"}) {
            if (doc.contains(section) && doc[section].is_object()) {
                for (const auto& item : doc[section].items()) {
                    keys.push_back(item.key());
                }
            }
        }
    }
    store.SetInt("FuzzMark", 7);
    if (!store.Flush()) {
        return 0;
    }
    const PrefStore again(file);
    if (again.GetInt("FuzzMark", 0) != 7) {
        fuzz::Fail("a saved value did not survive the reload");
    }
    for (const std::string& key : keys) {
        if (store.GetInt(key, -1) != again.GetInt(key, -1)) {
            fuzz::Fail("an int changed across a save and a reload");
        }
        const float before = store.GetFloat(key, -1.0f);
        const float after = again.GetFloat(key, -1.0f);
        if (before != after) {
            fuzz::Fail("a float changed across a save and a reload");
        }
    }
    return 0;
}
