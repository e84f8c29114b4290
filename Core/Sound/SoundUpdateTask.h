#pragma once

#include "Core/Base/Task.h"

// Runs the sound system's turn (the audio layer's queued notifications) once
// per main-loop turn, as a child of the application.
class SoundUpdateTask : public base::Task {
public:
    SoundUpdateTask() : base::Task(true, false, false, false) {}

    QNResultEnum OnUpdate(float dt) override;
};
