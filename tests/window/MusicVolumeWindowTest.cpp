// The music slider heard through the real sound path: SDL_mixer on SDL's disk driver, whose capture file holds
// every sample the card would have played. The disk driver writes on its own thread; its delay is cut to a
// millisecond per chunk, so a second of capture takes tens of milliseconds of mixing, not real time. The music
// changes loudness from bar to bar, so levels are compared within a band around the gain, not exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EngineModules.h"
#include "engine/app/GameSession.h"
#include "engine/app/RunApp.h"
#include "engine/app/windowed/Window.h"
#include "engine/app/windowed/WindowedLoop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/SceneManager.h"
#include "engine/ui/Slider.h"
#include "game/GameTypes.h"
#include "game/Scripts/Data.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr std::uintmax_t kFrameBytes = 4;           // 16-bit stereo
constexpr std::uintmax_t kCaptureBytes = 44100 * 4; // a second at 44.1 kHz
constexpr std::uintmax_t kSettleBytes = 4096 * 4;   // chunks mixed before a volume change reached the channel
constexpr int kFrameLimit = 20000;                  // a bound, far above what a capture needs

/// One run of the real game on offscreen GL with the SDL sound device, its progress in `progress`.
struct GameRun {
    GameRun(Window& window, const std::filesystem::path& progress) {
        ProjectSettings settings;
        std::string error;
        EXPECT_TRUE(ProjectSettings::Load(DefaultAssetsDir(), settings, error)) << error;
        Random::InitState(7);
        session = std::make_unique<GameSession>(DefaultAssetsDir(), settings, progress);
        EXPECT_TRUE(session->scenes().LoadFirstScene());
        loop = std::make_unique<WindowedLoop>(window, session->world());
    }
    ~GameRun() {
        loop.reset();
        session.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop->RunFrame(1.0 / 60.0);
            loop->Swap();
        }
    }
    std::unique_ptr<GameSession> session;
    std::unique_ptr<WindowedLoop> loop;
};

/// The RMS level (0..32767) of the next kCaptureBytes the device writes, after kSettleBytes have passed; runs frames
/// meanwhile so the game keeps its voices up to date.
double NextLevel(GameRun& run, const std::filesystem::path& capture) {
    const std::uintmax_t start = std::filesystem::file_size(capture) + kSettleBytes;
    for (int i = 0; i < kFrameLimit && std::filesystem::file_size(capture) < start + kCaptureBytes; ++i) {
        run.Frames(1);
    }
    std::ifstream in(capture, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(start - start % kFrameBytes));
    std::vector<int16_t> samples(kCaptureBytes / sizeof(int16_t));
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(kCaptureBytes));
    EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(kCaptureBytes)) << "the disk device stopped writing";
    double sum = 0;
    for (int16_t sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST(MusicVolumeWindowTest, TheMusicSliderSetsTheHeardLevelAndHoldsAfterARestart) {
    TempDir data;
    const std::filesystem::path capture = data / "capture.raw";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    RegisterEngineModules();
    RegisterGameTypes();
    std::string error;
    std::unique_ptr<Window> window = Window::Open("Bistro", kWidth, kHeight, error);
    ASSERT_TRUE(window) << error;
    Screen::SetSize(window->width(), window->height());
    AudioSystem::SetDefaultDevice(MakeSdlAudioDevice());
    ASSERT_STREQ(AudioSystem::DefaultDevice()->Name(), "sdl") << "SDL's disk audio driver did not open";

    const std::filesystem::path progress =
        data.Write("progress.json", R"({"ints": {"FirstTimePlayCutscene": 1}, "floats": {"Music": 1.0}})");
    double full = 0;
    double low = 0;
    {
        GameRun run(*window, progress);
        run.Frames(240); // the main menu, its music playing
        full = NextLevel(run, capture);
        ASSERT_GT(full, 100.0) << "no music in the capture";

        GameObject* sliderObject = run.session->world().Find("UI/SettingPanel/MusicSlider");
        Slider* slider = sliderObject != nullptr ? sliderObject->GetComponent<Slider>() : nullptr;
        ASSERT_NE(slider, nullptr);
        EXPECT_FLOAT_EQ(slider->value(), 1.0f);
        slider->SetValue(0.05f);
        run.Frames(1);
        low = NextLevel(run, capture);
        // The slider's value is the group's linear gain (20 log10 of it in decibels): 0.05 is about -26 dB.
        EXPECT_GT(low / full, 0.03) << "full " << full << ", low " << low;
        EXPECT_LT(low / full, 0.08) << "full " << full << ", low " << low;
    }
    {
        GameRun restarted(*window, progress);
        restarted.Frames(240);
        EXPECT_NEAR(Data::Music(), 0.05f, 1e-4f);
        GameObject* sliderObject = restarted.session->world().Find("UI/SettingPanel/MusicSlider");
        Slider* slider = sliderObject != nullptr ? sliderObject->GetComponent<Slider>() : nullptr;
        ASSERT_NE(slider, nullptr);
        EXPECT_NEAR(slider->value(), 0.05f, 1e-4f);
        const double again = NextLevel(restarted, capture);
        EXPECT_GT(again / full, 0.03) << "full " << full << ", after the restart " << again;
        EXPECT_LT(again / full, 0.08) << "full " << full << ", after the restart " << again;
    }

    AudioSystem::SetDefaultDevice(nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
} // namespace bistro::testing
