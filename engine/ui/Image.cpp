/*
 * Keeps an image's fill amount within range when set from code, and checks the fill settings that
 * come from data.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/data/Validation.h"

namespace bistro {

void Image::SetFillAmount(float amount) {
    // NaN has no place in the range to clamp to, so the previous amount stays.
    if (!std::isnan(amount)) {
        fillAmount_ = Mathf::Clamp01(amount);
    }
}

void Image::Reflect(Reflector<Image>& r) {
    r.Inherit<Graphic>();
    BISTRO_FIELDS(r, imageType, fillMethod, fillOrigin, fillClockwise);
    r.Field("fillAmount", &Image::fillAmount_);
    r.Check([](const Image& image, ValidationReport& report) {
        if (!(image.fillAmount_ >= 0.0f && image.fillAmount_ <= 1.0f)) {
            report.Error("fillAmount must lie between 0 and 1");
        }
        const bool linear = image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical;
        // Origin 2 is therefore valid for a radial fill but an error for a horizontal one.
        const int origins = linear ? 2 : 4;
        if (image.fillOrigin < 0 || image.fillOrigin >= origins) {
            report.Error("fillOrigin is out of range for the fill method");
        }
    });
}

} // namespace bistro
