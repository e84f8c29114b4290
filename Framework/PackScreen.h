#pragma once

#include <string>

#include "Core/Widget/BaseBoard.h"

namespace gui {

// The board of the "--pack" run: its Init writes every mounted folder into
// its pack file; the window then stays open and empty until it is closed.
class PackScreen : public widget::BaseBoard {
public:
    // The argument after "--pack"; kept, not used.
    explicit PackScreen(const std::wstring& argument);

    QNResultEnum Init() override;
    // Every mount of the file manager, in its order; the first error ends it.
    QNResultEnum BuildPacks();
    static QNResultEnum BuildPack(const std::wstring& folder, const std::wstring& packFile);

private:
    std::wstring mArgument;
};

}  // namespace gui
