/*
 * Runs the SDL application base and keeps a list of Thread objects under it. On each update, after
 * the base update, every thread that is finished and has no children is removed from the list, and
 * deleted if it is owned. Once the list is empty, the application marks itself finished, and also
 * finishes all its tasks when it was built to do so. The destructor deletes only the owned threads
 * that are still listed.
 */
#include "Core/App/Application.h"

namespace app {

Application::Application(bool autoFinish, bool finishWhenNoThreads)
    : ApplicationSDL(autoFinish), mFinishWhenNoThreads(finishWhenNoThreads) {}

Application::Application(bool autoFinish, bool finishWhenNoThreads, base::SingletoneRegistry& registry)
    : base::Singletone<Application>(registry), ApplicationSDL(autoFinish), mFinishWhenNoThreads(finishWhenNoThreads) {}

Application::~Application() {
    for (Thread* thread : mThreads) {
        if (thread->IsOwned()) delete thread;
    }
}

QNResultEnum Application::PreInit() { return ApplicationSDL::PreInit(); }

QNResultEnum Application::Init() { return ApplicationSDL::Init(); }

QNResultEnum Application::Run() {
    const QNResultEnum result = ApplicationSDL::Run();
    // A failure with exit code 0 becomes kFailureExitCode (1); a nonzero code already set is kept.
    if (result != QN_OK && mExitCode == 0) mExitCode = kFailureExitCode;
    return result;
}

void Application::Finish() {
    for (Thread* thread : mThreads) thread->FinishAll();
}

void Application::AddThread(Thread* thread) { mThreads.push_back(thread); }

QNResultEnum Application::OnUpdate(float dt) {
    if (QNResultEnum r = ApplicationSDL::OnUpdate(dt)) return r;
    for (auto it = mThreads.begin(); it != mThreads.end();) {
        Thread* thread = *it;
        if (thread->IsFinished() && thread->HasNoChildren()) {
            // erase returns the following element, so the loop goes on without skipping or
            // touching the removed one.
            it = mThreads.erase(it);
            if (thread->IsOwned()) delete thread;
        } else {
            ++it;
        }
    }
    if (mThreads.empty()) {
        if (mFinishWhenNoThreads) FinishAll();
        SetFinished(true);
    }
    return QN_OK;
}

}  // namespace app
