/*
 * Resolves the mixer and group name on each call and caches nothing, so a volume set on the mixer
 * shows in the next gain.
 */
#include "engine/audio/AudioMixerGroup.h"

namespace bistro {

int AudioMixerGroup::Index() const {
    if (!mixer) {
        return -1;
    }
    return group.empty() ? mixer->RootGroup() : mixer->FindGroup(group);
}

bool AudioMixerGroup::Resolves() const { return Index() >= 0; }

float AudioMixerGroup::Gain() const {
    if (!mixer) {
        return 1.0f;
    }
    const int index = Index();
    return mixer->GroupGain(index >= 0 ? index : mixer->RootGroup());
}

} // namespace bistro
