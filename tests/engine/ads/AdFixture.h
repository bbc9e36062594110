/*
 * Turns what a simulated advertisement network reports into lines of text that tests can compare.
 * The constructor installs the network as the service, asks the world for its AdSystem and
 * subscribes to the pause steps and the network's events, and each listener appends to one shared
 * vector. A test calls the network, then Step, which runs a world frame and hands back the lines
 * that frame produced.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/AdService.h"
#include "engine/ads/AdSystem.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/TextForm.h"
#include "engine/core/World.h"

namespace bistro::testing {

/// A world with a simulated network installed and pumped, and a transcript of everything the network delivers
/// (events and application pause steps) in delivery order, as "Format event unit [detail]" lines.
class AdFixture : public ::testing::Test {
protected:
    AdFixture() {
        AdService::Install(&net);
        world.System<AdSystem>();
        world.AddPauseListener([this](bool paused) { heard.push_back(paused ? "pause" : "resume"); });
        net.onInitialized.Add([this](const AdConfiguration&) { heard.push_back("initialized"); });
        for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
            ListenFullScreen(format);
        }
        for (AdFormat format : {AdFormat::Banner, AdFormat::MRec}) {
            ListenView(format);
        }
    }
    // The service was given a pointer to the member net. This body runs before the members are
    // destroyed, so the pointer is withdrawn while net still exists.
    ~AdFixture() override { AdService::Install(nullptr); }

    /// Settings with no latency and an advertisement that closes at the next frame.
    static AdSettings Instant() {
        AdSettings s;
        s.loadLatency = 0.0;
        s.showSeconds = 0.0;
        return s;
    }

    /// Runs one frame and returns what it delivered.
    std::vector<std::string> Step(double dt = 0.1) {
        // Lines left from earlier frames or from calls made between frames are dropped here. A
        // test that wants them must read heard before it steps.
        heard.clear();
        world.Frame(dt);
        return heard;
    }

    // These are built in this order before the constructor body runs, which needs all three, and
    // are destroyed in reverse.
    World world;
    SimulatedAdNetwork net{Instant()};
    std::vector<std::string> heard;

private:
    void ListenFullScreen(AdFormat format) {
        // The listeners run long after this function has returned, so they capture the name by
        // value.
        const std::string name = ToText(format);
        FullScreenAdEvents& e = net.FullScreenEvents(format);
        e.loaded.Add([this, name](const std::string& id, const AdInfo&) { heard.push_back(name + " loaded " + id); });
        e.loadFailed.Add([this, name](const std::string& id, const AdError& error) {
            heard.push_back(name + " load failed " + id + " " + error.CodeName());
        });
        e.displayFailed.Add([this, name](const std::string& id, const AdError& error, const AdInfo&) {
            heard.push_back(name + " display failed " + id + " " + error.CodeName());
        });
        e.displayed.Add(
            [this, name](const std::string& id, const AdInfo&) { heard.push_back(name + " displayed " + id); });
        e.clicked.Add([this, name](const std::string& id, const AdInfo&) { heard.push_back(name + " clicked " + id); });
        e.hidden.Add([this, name](const std::string& id, const AdInfo&) { heard.push_back(name + " hidden " + id); });
        // With the unit "r" and a reward of 1 "Coins" the line reads "Rewarded reward r Coins 1".
        e.rewardReceived.Add([this, name](const std::string& id, const AdReward& reward, const AdInfo&) {
            heard.push_back(name + " reward " + id + " " + reward.label + " " + ToText(reward.amount));
        });
    }

    void ListenView(AdFormat format) {
        const std::string name = ToText(format);
        AdViewEvents& e = net.ViewEvents(format);
        e.loaded.Add([this, name](const std::string& id, const AdInfo&) { heard.push_back(name + " loaded " + id); });
        e.loadFailed.Add([this, name](const std::string& id, const AdError& error) {
            heard.push_back(name + " load failed " + id + " " + error.CodeName());
        });
        e.clicked.Add([this, name](const std::string& id, const AdInfo&) { heard.push_back(name + " clicked " + id); });
    }
};

} // namespace bistro::testing
