/*
 * Launches a coroutine from Start that pauses, begins loading the gameplay scene, then yields each
 * frame until it finishes.
 */
#include "game/Scripts/Splash.h"

#include "engine/data/SceneManager.h"

namespace bistro {

void Splash::Start() { StartCoroutine(LoadTheGameplayAsync()); }

Routine Splash::LoadTheGameplayAsync() {
    co_await Seconds{3.0f};
    std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync("Gameplay");
    while (!load->isDone()) {
        co_await NextFrame{};
    }
}

} // namespace bistro
