/*
 * Wraps the subclasses' load and unload hooks with the loaded flag. A call that would repeat the
 * current state is logged and skipped, and the flag changes only after the hook succeeds.
 */
#include "Core/Resource/Resource.h"

#include "Core/Base/Log.h"

namespace resource {

namespace {

// Resources may be unloaded by singletons that outlive the log.
bool CanLog() { return !base::MainLog::WasDeleted(); }

}  // namespace

// Init runs on every rename, not only the first.
QNResultEnum Resource::SetName(const std::wstring& name) {
    mName = name;
    return Init();
}

QNResultEnum Resource::Load() {
    if (mLoaded) {
        if (CanLog())
            QN_LOG(L"Trying to Load already loaded resource '%s'.\n").SetStyle(base::LogStyle::Block()) % mName;
        return QN_OK;
    }
    // A failed LoadImpl leaves the flag false, so a later Load tries again.
    if (QNResultEnum r = LoadImpl()) return r;
    mLoaded = true;
    return QN_OK;
}

QNResultEnum Resource::UnLoad() {
    if (!mLoaded) {
        if (CanLog())
            QN_LOG(L"Trying to UnLoad already unloaded resource '%s'.\n").SetStyle(base::LogStyle::Block()) % mName;
        return QN_OK;
    }
    if (QNResultEnum r = UnLoadImpl()) return r;
    mLoaded = false;
    return QN_OK;
}

}  // namespace resource
