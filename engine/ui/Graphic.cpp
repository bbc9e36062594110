/*
 * Registers by name the two fields that drawing widgets share.
 */
#include "engine/ui/Graphic.h"

namespace bistro {

void Graphic::Reflect(Reflector<Graphic>& r) {
    r.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

} // namespace bistro
