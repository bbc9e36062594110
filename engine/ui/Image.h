#pragma once

#include "engine/core/EnumInfo.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Graphic.h"

namespace bistro {

/// How an image covers its rectangle: whole, or only the part its fill amount says.
enum class ImageType { Simple, Filled };
BISTRO_ENUM(ImageType, Simple, Filled)

/// The shape a filled image grows in: along x or y from its origin side, or sweeping an angle about a corner (90),
/// an edge's midpoint (180) or the centre (360).
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
BISTRO_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)

/// A solid rectangle in its colour (the HUD bars, backgrounds, icons, the fade overlay). A Filled image shows only
/// fillAmount of itself, grown by fillMethod from fillOrigin; touches are caught over the whole rectangle whatever
/// the fill.
class Image final : public Graphic {
public:
    /// Simple or Filled (scene field "imageType", since "type" names the component in scene data).
    ImageType imageType = ImageType::Simple;
    /// How a Filled image grows with its fill amount.
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Where the fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; radial: 0..3, the corner or side
    /// counted bottom, left, top, right.
    int fillOrigin = 0;
    /// Radial fills sweep clockwise.
    bool fillClockwise = true;

    /// The shown fraction, 0..1.
    float fillAmount() const { return Mathf::Clamp01(fillAmount_); }
    /// Sets the shown fraction, clamped to 0..1 (a value that is not a number leaves it as it is).
    void SetFillAmount(float amount);

    static void Reflect(Reflector<Image>& r);

private:
    float fillAmount_ = 1.0f;
};

} // namespace bistro
