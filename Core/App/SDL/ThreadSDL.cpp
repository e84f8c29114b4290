#include "Core/App/SDL/ThreadSDL.h"

#include "Core/App/TimerLocal.h"

namespace app {

QNResultEnum ThreadSDL::Start(int priority) {
    (void)priority;
    return QN_FAIL;
}

QNResultEnum ThreadSDL::SetPriority(int priority) {
    (void)priority;
    return QN_FAIL;
}

std::unique_ptr<TimerLocal> ThreadSDL::CreateTimer() { return std::make_unique<TimerLocal>(); }

QNResultEnum ThreadSDL::RunLoop() {
    std::unique_ptr<TimerLocal> timer = CreateTimer();
    timer->Start();
    // No sleep, cap or smoothing: each turn gets the raw measured step, and
    // the result of a turn is ignored so a failing task does not stop the game.
    while (!(IsFinished() && HasNoChildren())) {
        timer->Tick();
        static_cast<void>(Update(timer->GetDt()));
    }
    return QN_OK;
}

}  // namespace app
