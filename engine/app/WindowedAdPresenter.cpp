#include "engine/app/WindowedAdPresenter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace bistro {
namespace {

/// The overlay's own state, on its root: what its buttons asked for since the presenter last looked. The buttons
/// only set flags, so the showing's callbacks run from the presenter's update and never inside the interface step.
class AdOverlayState final : public Component {
public:
    int taps = 0;
    bool closeRequested = false;

    void Tapped() { ++taps; }
    void CloseClicked() { closeRequested = true; }

    /// The methods the overlay's buttons are bound to (registered on the type's record on first use).
    static const MethodInfo& TapMethod() { return Method("Tapped"); }
    static const MethodInfo& CloseMethod() { return Method("CloseClicked"); }

private:
    static const MethodInfo& Method(std::string_view name) {
        static const bool registered = [] {
            TypeInfo& type = TypeOf<AdOverlayState>();
            type.AddMethod("Tapped", &AdOverlayState::Tapped);
            type.AddMethod("CloseClicked", &AdOverlayState::CloseClicked);
            return true;
        }();
        (void)registered;
        return *TypeOf<AdOverlayState>().FindMethod(name);
    }
};

constexpr Color kBackdrop{0.04f, 0.04f, 0.06f, 1.0f};
constexpr Color kCreative{0.16f, 0.30f, 0.50f, 1.0f};
constexpr Color kCloseFace{0.93f, 0.93f, 0.93f, 1.0f};
constexpr Color kCloseLabel{0.10f, 0.10f, 0.12f, 1.0f};
constexpr Color kSubdued{0.78f, 0.80f, 0.85f, 1.0f};

GameObject& Child(GameObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                  Vec2 size) {
    GameObject& object = parent.world().CreateObject(name, &parent.transform());
    object.SetLayer(parent.layer());
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

GameObject& Centred(GameObject& parent, const char* name, Vec2 position, Vec2 size) {
    return Child(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

Text& Label(GameObject& object, std::string text, int fontSize, Color color) {
    auto& label = object.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = TextAnchor::MiddleCenter;
    label.raycastTarget = false; // the texts lie over the creative: a tap on them is a tap on it
    return label;
}

const char* TitleOf(AdFormat format) {
    switch (format) {
    case AdFormat::Rewarded:
        return "Rewarded advertisement";
    case AdFormat::AppOpen:
        return "Welcome back: advertisement";
    default:
        return "Advertisement";
    }
}

} // namespace

WindowedAdPresenter::WindowedAdPresenter(World& world, double rewardSeconds)
    : world_(world), rewardSeconds_(std::max(0.0, rewardSeconds)) {}

WindowedAdPresenter::~WindowedAdPresenter() {
    // A world torn down before its ad network has already freed the overlay, and the handle reads absent.
    if (GameObject* root = overlay_.Get()) {
        world_.Destroy(*root);
    }
}

GameObject* WindowedAdPresenter::overlay() const { return overlay_.Get(); }

void WindowedAdPresenter::Show(AdShowing showing, double realTime) {
    if (current_) {
        End();
    }
    current_ = Current{std::move(showing), realTime + rewardSeconds_, false};
    Build();
    RefreshCountdown(realTime);
}

void WindowedAdPresenter::Build() {
    const AdFormat format = current_->showing.format;
    const bool rewarded = format == AdFormat::Rewarded;

    GameObject& root = world_.CreateObject(kRootName);
    const int uiLayer = Layers::NameToLayer("UI");
    root.SetLayer(uiLayer >= 0 ? uiLayer : 0);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.renderMode = RenderMode::ScreenSpaceOverlay;
    canvas.sortingOrder = kSortingOrder;
    auto& state = root.AddComponent<AdOverlayState>();

    // The backdrop covers the screen and catches every touch that misses the buttons: nothing beneath is pressed.
    GameObject& backdrop = Child(root, "Backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    backdrop.AddComponent<Image>().color = kBackdrop;

    GameObject& creative = Centred(root, "Creative", {0, 20}, {980, 520});
    auto& creativeImage = creative.AddComponent<Image>();
    creativeImage.color = kCreative;
    auto& creativeButton = creative.AddComponent<Button>();
    creativeButton.targetGraphic = &creativeImage;
    creativeButton.onClick.Add(state, AdOverlayState::TapMethod());

    Label(Centred(root, "Title", {0, 400}, {1600, 120}), TitleOf(format), 72, Color::White());
    Label(Centred(root, "Body", {0, 60}, {900, 100}), "Simulated advertisement", 52, Color::White());
    Label(Centred(root, "Hint", {0, -60}, {900, 80}), "Tap here to visit the advertiser", 34, kSubdued);
    GameObject& countdown = Centred(root, "Countdown", {0, -340}, {1200, 90});
    countdown_ = Label(countdown, "", 48, Color::White());
    countdown.SetActive(rewarded);

    GameObject& close = Child(root, "CloseButton", {1, 1}, {1, 1}, {1, 1}, {-48, -48}, {240, 100});
    auto& closeImage = close.AddComponent<Image>();
    closeImage.color = kCloseFace;
    auto& closeButton = close.AddComponent<Button>();
    closeButton.targetGraphic = &closeImage;
    closeButton.onClick.Add(state, AdOverlayState::CloseMethod());
    closeButton.interactable = !rewarded;
    GameObject& closeText = Child(close, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Label(closeText, "Close", 44, kCloseLabel);
    close_ = closeButton;

    // Its own, whatever scene the advertisement interrupts: a load under it must not take it away.
    world_.DontDestroyOnLoad(root);
    world_.Spawn(root);
    overlay_ = root;
}

void WindowedAdPresenter::RefreshCountdown(double realTime) {
    Text* text = countdown_.Get();
    if (!text || !current_ || current_->showing.format != AdFormat::Rewarded) {
        return;
    }
    if (current_->rewarded) {
        text->text = "Reward earned: you may close the advertisement";
        return;
    }
    const int left = std::max(1, static_cast<int>(std::ceil(current_->rewardAt - realTime - 1e-9)));
    text->text = fmt::format("Reward in {} s", left);
}

void WindowedAdPresenter::Update(double realTime) {
    if (!current_) {
        return;
    }
    GameObject* root = overlay_.Get();
    if (!root) {
        // Someone destroyed the overlay: the advertisement has left the screen, so the showing ends here rather
        // than leaving the network waiting for a close that can never come.
        End();
        return;
    }
    auto* state = root->GetComponent<AdOverlayState>();
    for (int taps = state ? std::exchange(state->taps, 0) : 0; taps > 0; --taps) {
        if (current_ && current_->showing.onClicked) {
            current_->showing.onClicked();
        }
    }
    if (!current_) {
        return;
    }
    if (current_->showing.format == AdFormat::Rewarded && !current_->rewarded &&
        realTime + 1e-9 >= current_->rewardAt) {
        current_->rewarded = true;
        if (Button* close = close_.Get()) {
            close->interactable = true;
        }
        if (current_->showing.onReward) {
            current_->showing.onReward();
        }
    }
    RefreshCountdown(realTime);
    if (state && state->closeRequested) {
        End();
    }
}

void WindowedAdPresenter::End() {
    if (GameObject* root = overlay_.Get()) {
        world_.Destroy(*root);
    }
    overlay_.Reset();
    if (!current_) {
        return;
    }
    // Taken out first: the close callback may put the next advertisement up.
    AdShowing closing = std::move(current_->showing);
    current_.reset();
    if (closing.onClosed) {
        closing.onClosed();
    }
}

} // namespace bistro
