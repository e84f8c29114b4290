#pragma once

#include <memory>
#include <string>

#include "support/TempFolder.h"

namespace support {

// The C library switched to a decimal-comma locale (German, "0,5") for a
// scope, so number parsing and printing meet it where players meet it. The
// locale is compiled with localedef into a temporary folder reached through
// LOCPATH: no machine needs it installed, only the "locales" package's
// sources. Latin-1 compiles in a fraction of UTF-8's time, and only the
// numbers matter. The previous locale and LOCPATH come back at the end.
class ScopedCommaLocale {
public:
    ScopedCommaLocale();
    ~ScopedCommaLocale();
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    // Empty when the locale is in force; else what went wrong.
    const std::string& GetError() const { return mError; }

    static const char* const kName;

private:
    TempFolder mFolder;
    std::unique_ptr<ScopedEnv> mLocPath;
    std::string mPrevious;
    std::string mError;
};

}  // namespace support
