/*
 * Gives a thread base that is a plain task, with all of Task's constructors.
 */
#pragma once

#include "Core/Base/Task.h"

namespace app {

class ThreadBase : public base::Task {
public:
    using base::Task::Task;
};

}  // namespace app
