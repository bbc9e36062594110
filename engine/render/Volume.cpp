/*
 * Puts a volume on its RenderWorld's list while enabled, and gives the reflector its fields with
 * one check.
 */
#include "engine/render/Volume.h"

#include "engine/data/Validation.h"
#include "engine/render/RenderWorld.h"

namespace bistro {

void Volume::OnEnable() { RenderWorld::Of(*this).Add(*this); }

void Volume::OnDisable() { RenderWorld::Of(*this).Remove(*this); }

void Volume::Reflect(Reflector<Volume>& r) {
    BISTRO_FIELDS(r, isGlobal, weight, priority, profile);
    r.Check([](const Volume& v, ValidationReport& report) {
        // TryGetDepthOfField returns just the front entry, so a second one would go unread.
        if (v.profile.depthOfField.size() > 1) {
            report.Error("a profile holds at most one depthOfField effect");
        }
    });
}

} // namespace bistro
