#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace support {

// Root reads any folder whatever its mode. For a scope the calling thread
// gives up that override, so that a file or folder of mode 000 is as closed
// to it as to a player; anyone else has nothing to give up.
class ScopedNoPermissionOverride {
public:
    ScopedNoPermissionOverride() {
        mHeld = ::syscall(SYS_capget, &mHeader, mSaved) == 0;
        if (!mHeld) return;
        __user_cap_data_struct reduced[2] = {mSaved[0], mSaved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        mHeld = ::syscall(SYS_capset, &mHeader, reduced) == 0;
    }
    ~ScopedNoPermissionOverride() {
        if (mHeld) static_cast<void>(::syscall(SYS_capset, &mHeader, mSaved));
    }
    ScopedNoPermissionOverride(const ScopedNoPermissionOverride&) = delete;
    ScopedNoPermissionOverride& operator=(const ScopedNoPermissionOverride&) = delete;

    bool Held() const { return mHeld; }

private:
    __user_cap_header_struct mHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct mSaved[2] = {};
    bool mHeld = false;
};

}  // namespace support
