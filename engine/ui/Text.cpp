/*
 * Registers the label's fields along with those of Graphic, and reports an error when fontSize is
 * zero or negative.
 */
#include "engine/ui/Text.h"

#include "engine/data/Validation.h"

namespace bistro {

void Text::Reflect(Reflector<Text>& r) {
    r.Inherit<Graphic>();
    BISTRO_FIELDS(r, text, fontSize, alignment);
    r.Check([](const Text& t, ValidationReport& report) {
        if (t.fontSize <= 0) {
            report.Error("fontSize must be positive");
        }
    });
}

} // namespace bistro
