#include "Core/Sound/SoundUpdateTask.h"

#include "Core/Sound/SoundSystem.h"

QNResultEnum SoundUpdateTask::OnUpdate(float dt) {
    (void)dt;
    // Never creates the system: at exit it may be gone already.
    if (SoundSystem* system = SoundSystem::Peek()) system->Update();
    return QN_OK;
}
