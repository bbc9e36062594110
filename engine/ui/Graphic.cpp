/*
 * Declares the colour and raycast flag that derived graphics share.
 */
#include "engine/ui/Graphic.h"

namespace bistro {

void Graphic::Reflect(Reflector<Graphic>& r) { BISTRO_FIELDS(r, color, raycastTarget); }

} // namespace bistro
