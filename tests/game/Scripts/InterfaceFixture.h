#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/UIManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {

/// A small gameplay scene around the interface hub, on an assets root of its own: a build list ["Boot", "Gameplay"]
/// whose "Gameplay" is this same scene (so a restart reloads it), the mixer, a click sound and the fade clip. The
/// scene has the hub, the order tracker, the persistent sound singleton, the player with its view, the menu camera,
/// two locked tables, a customer with a food bar, a global volume, the cutscene and the panels, labels, bars and
/// sliders of the interface. Only the pause and home buttons are real widgets; the other handlers are called as
/// their bindings would call them.
class InterfaceFixture : public ::testing::Test {
protected:
    static constexpr const char* kHub = "UI:UIManager";

    // Most tests play a later run of the program; the first-run cutscene has tests of its own.
    InterfaceFixture() : game(WriteAssets(root)) { Data::FirstTimePlayCutscene(1); }

    /// The scene text; `tips` is the tip table's JSON, `profile` the volume profile's.
    static std::string SceneJson(const std::string& tips = "[7]",
                                 const std::string& profile = R"({"depthOfField": [{"active": false}]})") {
        auto object = [](const char* name, const std::string& components) {
            return std::string(R"({"name": ")") + name + R"(", "components": [)" + components + "]}";
        };
        auto label = [&](const char* name) { return object(name, R"({"type": "Text", "raycastTarget": false})"); };
        auto bar = [&](const char* name, float fill) {
            return object(name, R"({"type": "Image", "imageType": "Filled", "raycastTarget": false, "fillAmount": )" +
                                    std::to_string(fill) + "}");
        };
        auto handler = [](const char* method) {
            return std::string(R"([{"target": "UI:UIManager", "method": ")") + method + R"("}])";
        };
        auto button = [&](const char* name, const char* method, float x) {
            return object(name, R"({"type": "RectTransform", "anchoredPosition": [)" + std::to_string(x) +
                                    R"(, 0], "sizeDelta": [200, 100]}, {"type": "Image"}, )" +
                                    R"({"type": "Button", "onClick": )" + handler(method) + "}");
        };
        auto slider = [&](const char* name, const char* method) {
            return object(name, R"({"type": "Slider", "value": 0.5, "onValueChanged": )" + handler(method) + "}");
        };
        return R"({"objects": [
  {"name": "Systems", "children": [
    {"name": "GameManager", "components": [{"type": "GameManager", "lookScript": "Player/View:FirstPersonLook",
      "playerLocation": "Player", "prepareOrderScript": "Systems/Orders:PrepareOrder", "mainMenuCamera": "MenuCamera",
      "mainPlayer": "Player", "gameTables": ["Dining/Table_01", "Dining/Table_02"]}]},
    {"name": "Orders", "components": [{"type": "PrepareOrder"}]}]},
  {"name": "Audio", "components": [{"type": "AudioManager", "buttonSound": "Audio/Button:AudioSource"}], "children": [
    {"name": "Button", "components": [{"type": "AudioSource", "clip": {"asset": "audio/click.json"},
                                       "playOnAwake": false}]}]},
  {"name": "Player", "children": [
    {"name": "View", "components": [{"type": "FirstPersonLook", "character": "Player"}]}]},
  {"name": "MenuCamera"},
  {"name": "Dining", "children": [{"name": "Table_01", "active": false}, {"name": "Table_02", "active": false}]},
  {"name": "Customer", "components": [{"type": "AIController", "foodWaitingBarFill": "Customer/FoodBar:Image"}],
   "children": [)" +
               bar("FoodBar", 0.3f) + R"(]},
  {"name": "PostProcess", "components": [{"type": "Volume", "profile": )" +
               profile + R"(}]},
  {"name": "Cutscene", "active": false},
  {"name": "UI", "components": [{"type": "Canvas"},
    {"type": "UIManager", "mainMenuPanel": "UI/MainMenu", "gameplayPanel": "UI/Gameplay", "pausePanel": "UI/Pause",
     "loadingPanel": "UI/Loading", "settingPanel": "UI/Settings", "dailyRewardPanel": "UI/DailyReward",
     "exitPanel": "UI/Exit", "fadeEffectAnimation": "UI/Fade:Animation", "softCurrencyBG": "UI/MoneyBG",
     "xpBG": "UI/XpBG", "userCurrency": "UI/MoneyBG/Money:Text", "xpBar": "UI/XpBG/XpBar:Image",
     "playerLevelText": "UI/XpBG/Level:Text", "currentcustomerTipText": "UI/Gameplay/Tip:Text",
     "mainCustomerWaitingBar": "UI/Gameplay/WaitingBar:Image", "customerTip": )" +
               tips + R"(,
     "orderName": ["UI/Gameplay/Tip", "UI/Gameplay/Tip"], "orderPrice": ["UI/Gameplay/Tip", "UI/Gameplay/Tip"],
     "orderQuantity": ["UI/Gameplay/Tip", "UI/Gameplay/Tip"], "orderTotalPrice": ["UI/Gameplay/Tip", "UI/Gameplay/Tip"],
     "gameAudioMixer": {"asset": "audio/GameAudioMixer.json"}, "musicSlider": "UI/Settings/Music:Slider",
     "soundSlider": "UI/Settings/Sound:Slider", "globalVolume": "PostProcess:Volume", "gameStartCutscene": "Cutscene"}],
   "children": [
    {"name": "MoneyBG", "children": [)" +
               label("Money") + R"(]},
    {"name": "XpBG", "children": [)" +
               bar("XpBar", 0.0f) + ", " + label("Level") + R"(]},
    {"name": "MainMenu", "children": [)" +
               button("PlayButton", "PlayButton", 0) + R"(]},
    {"name": "Gameplay", "active": false, "children": [)" +
               label("Tip") + ", " + bar("WaitingBar", 0.0f) + ", " + button("PauseButton", "PauseButton", -400) +
               R"(]},
    {"name": "Pause", "active": false, "children": [)" +
               button("HomeButton", "HomeButton", 400) + R"(]},
    {"name": "Loading", "active": false},
    {"name": "Settings", "active": false, "children": [)" +
               slider("Music", "OnMusicSlider") + ", " + slider("Sound", "OnSoundSlider") + R"(]},
    {"name": "DailyReward", "active": false, "children": [{"name": "Rewards", "components": [{"type": "Rewards"}]}]},
    {"name": "Exit", "active": false},
    {"name": "Fade", "components": [{"type": "Image", "raycastTarget": false},
      {"type": "Animation", "clip": {"asset": "anim/FadeEffect.json"}, "playAutomatically": false,
       "unscaledTime": true},
      {"type": "FadeEffectAnimOff"}]}]}
]})";
    }

    /// Loads the scene and runs its first frame (the start steps).
    UIManager& Load(const std::string& json = SceneJson()) {
        game.LoadSceneJson(json);
        game.Step();
        return *game.Get<UIManager>("UI");
    }

    UIManager& hub() { return *game.Get<UIManager>("UI"); }
    bool On(const char* path) {
        GameObject* object = game.Find(path);
        return object && object->activeSelf();
    }
    std::string TextAt(const char* path) { return game.Get<Text>(path)->text; }
    float FillAt(const char* path) { return game.Get<Image>(path)->fillAmount(); }
    float MixerDecibels(const char* parameter) {
        float db = 1.0f;
        EXPECT_TRUE(hub().gameAudioMixer->GetFloat(parameter, db)) << parameter;
        return db;
    }
    /// Calls a handler of the hub as its binding does and tells whether the button sound started.
    bool PressAndHear(const char* method) {
        AudioSource* click = game.Get<AudioSource>("Audio/Button");
        click->Stop();
        game.Call(kHub, method);
        return click->isPlaying();
    }

    TempDir root;
    TestGame game;

private:
    static std::filesystem::path WriteAssets(const TempDir& dir) {
        dir.Write("project.json", R"({"scenes": ["Boot", "Gameplay"]})");
        dir.Write("scenes/Boot.json", R"({"objects": [{"name": "Splash"}]})");
        dir.Write("scenes/Gameplay.json", SceneJson());
        dir.Write("audio/GameAudioMixer.json", R"({"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"},
            {"name": "Sound", "parent": "Master"}], "parameters": [{"name": "Music", "group": "Music"},
            {"name": "Sound", "group": "Sound"}]})");
        dir.Write("audio/click.json",
                  R"({"synth": {"tracks": [{"wave": "square", "frequency": 1800, "duration": 0.03}]}})");
        dir.Write("anim/FadeEffect.json", R"({"name": "FadeEffect", "length": 0.5, "wrapMode": "Once",
            "curves": [{"path": "", "property": "Image.color.a", "keys": [[0, 1], [0.5, 0]]}],
            "events": [{"time": 0.5, "method": "DisableSelf"}]})");
        return dir.path();
    }
};

} // namespace bistro::testing
