#include "game/Scripts/DirtyUtensilOnTable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextForm.h"
#include "engine/data/Present.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"
#include "game/Scripts/CleanManager.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/UIManager.h"

namespace bistro {
namespace {
constexpr float kTapDistance = 100.0f;
// Once-only warning slots of a utensil object.
enum Notice : unsigned { kNoticeNoCamera = 48, kNoticeNoInterface, kNoticeNoSink };

void Switch(const Component& owner, const Ref<GameObject>& object, bool on) {
    if (Present(owner, object)) {
        object->SetActive(on);
    }
}
} // namespace

void DirtyUtensilOnTable::Start() { mainCam = Ref<Camera>(Camera::main()); }

void DirtyUtensilOnTable::FixedUpdate() {
    if (Input::touchCount() < 1) {
        return;
    }
    const Touch touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Began) {
        CheckTap(Vec3{touch.position.x, touch.position.y, 0.0f});
    }
}

void DirtyUtensilOnTable::CheckTap(Vec3 screenPosition) {
    if (!mainCam) {
        // The camera may have come later than this object's start (the player switched on after the cutscene).
        mainCam = Ref<Camera>(Camera::main());
        if (!mainCam) {
            if (FirstNotice(kNoticeNoCamera)) {
                Log::Warning("DirtyUtensilOnTable '" + gameObject().name() + "': no main camera; taps are not seen");
            }
            return;
        }
    }
    RaycastHit hit;
    if (!Physics::Raycast(mainCam->ScreenPointToRay(screenPosition), hit, kTapDistance)) {
        return;
    }
    // Only a tap on these utensils clears them: every table's utensils poll the same touch.
    if (hit.collider == nullptr || &hit.collider->gameObject() != &gameObject()) {
        return;
    }
    UIManager* ui = UIManager::instance();
    if (ui == nullptr) {
        if (FirstNotice(kNoticeNoInterface)) {
            Log::Warning("DirtyUtensilOnTable '" + gameObject().name() +
                         "': no UIManager in the scene; the utensils stay on the table");
        }
        return;
    }
    ui->PlayTheFadeEffectAnim();
    ui->EnableDOF(true);
    Switch(*ui, ui->customerReviewPanel, true);
    Switch(*ui, ui->movementUI, false);
    // The tip is earned here, once per customer: on the review's total and in the money alike.
    ui->currentTotalOrderPrice += static_cast<float>(ui->selectedTip);
    Data::SoftCurreny(Data::SoftCurreny() + static_cast<float>(ui->selectedTip));
    if (Present(*ui, ui->finalTotalEarningText)) {
        ui->finalTotalEarningText->text = ToText(ui->currentTotalOrderPrice);
    }
    if (CleanManager* sink = CleanManager::instance()) {
        sink->IsDirtyUtensilsPicked(true);
    } else if (FirstNotice(kNoticeNoSink)) {
        Log::Warning("DirtyUtensilOnTable '" + gameObject().name() +
                     "': no CleanManager in the scene; seats are not told the utensils are collected");
    }
    gameObject().SetActive(false);
    Switch(*ui, ui->notificationObject, false);
    if (Present(*ui, ui->notificationText)) {
        ui->notificationText->text.clear();
    }
}

} // namespace bistro
