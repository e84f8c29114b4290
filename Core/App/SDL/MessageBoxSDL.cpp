/*
 * Shows error messages: a hook set by SetErrorMessageHook takes them, else an SDL message box with
 * no parent window.
 */
#include <SDL.h>

#include "Core/App/MessageBox.h"
#include "Core/Base/Strings.h"

namespace app {

namespace {

ErrorMessageHook& Hook() {
    // Made at its first use, so setting a hook does not depend on the order statics start in.
    static ErrorMessageHook hook;
    return hook;
}

}  // namespace

void SetErrorMessageHook(ErrorMessageHook hook) { Hook() = std::move(hook); }

void ShowErrorMessage(const std::wstring& text, const std::wstring& caption) {
    if (Hook()) {
        Hook()(text, caption);
        return;
    }
    const std::string narrowText = base::ToNarrow(text, 1);
    const std::string narrowCaption = base::ToNarrow(caption, 1);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, narrowCaption.c_str(), narrowText.c_str(), nullptr);
}

}  // namespace app
