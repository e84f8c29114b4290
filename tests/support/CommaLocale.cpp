/*
 * Compiles a German Latin-1 locale into the temporary folder, points LOCPATH at it and switches
 * the C library to it, recording in mError the first step that fell short; the destructor restores
 * the previous locale and then LOCPATH.
 */
#include "support/CommaLocale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace support {

const char* const ScopedCommaLocale::kName = "de_DE.ISO-8859-1";

ScopedCommaLocale::ScopedCommaLocale() : mPrevious(std::setlocale(LC_ALL, nullptr)) {
    const std::string target = mFolder.Path() + kName;
    // -c: localedef's warnings about the source do not stop it.
    const std::string command = "localedef -c -i de_DE -f ISO-8859-1 '" + target + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::error_code error;
    // Success is judged by the LC_NUMERIC file written rather than by the status, which only goes
    // into the message.
    if (!std::filesystem::exists(target + "/LC_NUMERIC", error)) {
        mError = "localedef did not write " + target + " (status " + std::to_string(status) +
                 "); scripts/deps installs the locales package";
        return;
    }
    mLocPath = std::make_unique<ScopedEnv>("LOCPATH", mFolder.Path().c_str());
    if (!std::setlocale(LC_ALL, kName)) {
        mError = std::string("setlocale refused ") + kName + " from " + mFolder.Path();
        return;
    }
    // The last check is on output itself: one half printed with one decimal must read "0,5".
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    if (std::string(printed) != "0,5") mError = std::string("the locale prints one half as ") + printed;
}

ScopedCommaLocale::~ScopedCommaLocale() {
    // mPrevious was copied at construction because the string setlocale returns may change on
    // later calls; mFolder, declared first, is destroyed last, after LOCPATH no longer names it.
    std::setlocale(LC_ALL, mPrevious.c_str());
    mLocPath.reset();
}

}  // namespace support
