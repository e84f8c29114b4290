#pragma once

#include <memory>

#include "Core/App/ThreadBase.h"

namespace app {

class TimerLocal;

// A task that can run the main loop on the calling thread.
class ThreadSDL : public ThreadBase {
public:
    using base::Task::Start;
    using ThreadBase::ThreadBase;

    // No part of the engine starts a worker thread; both report failure.
    virtual QNResultEnum Start(int priority);
    // The main loop: one update of the task tree per turn with the measured
    // time step, until this task is finished and has no children.
    virtual QNResultEnum RunLoop();
    virtual QNResultEnum SetPriority(int priority);

protected:
    // The loop's clock; tests supply a scripted one.
    virtual std::unique_ptr<TimerLocal> CreateTimer();
};

}  // namespace app
