#pragma once

#include <functional>
#include <string>

namespace app {

// Shows a modal error message; returns when the user closed it. Without a
// display it fails quietly.
void ShowErrorMessage(const std::wstring& text, const std::wstring& caption);

// Replaces the message box (tests record the messages instead of blocking);
// an empty function restores the real one.
using ErrorMessageHook = std::function<void(const std::wstring& text, const std::wstring& caption)>;
void SetErrorMessageHook(ErrorMessageHook hook);

}  // namespace app
