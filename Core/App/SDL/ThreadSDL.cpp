#include "Core/App/SDL/ThreadSDL.h"

#include "Core/App/TimerLocal.h"

namespace app {

QNResultEnum ThreadSDL::Start(int priority) {
    // No worker thread starts, at any priority.
    (void)priority;
    return QN_FAIL;
}

QNResultEnum ThreadSDL::SetPriority(int priority) {
    // There is no worker thread to give it to.
    (void)priority;
    return QN_FAIL;
}

std::unique_ptr<TimerLocal> ThreadSDL::CreateTimer() { return std::make_unique<TimerLocal>(); }

QNResultEnum ThreadSDL::RunLoop() {
    std::unique_ptr<TimerLocal> timer = CreateTimer();
    timer->Start();
    // No sleep, cap or smoothing: each turn gets the raw measured step.
    while (!(IsFinished() && HasNoChildren())) {
        timer->Tick();
        // A failing task must not stop the game; a log line here would repeat every turn.
        static_cast<void>(Update(timer->GetDt()));
    }
    return QN_OK;
}

}  // namespace app
