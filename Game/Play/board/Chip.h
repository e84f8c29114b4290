#pragma once

#include <cstdint>

#include "Core/Base/NoCopy.h"
#include "Core/Base/Result.h"
#include "Game/Play/board/CellCoord.h"

namespace match3 {

// The kind that joins every other kind (the game's bonus chips).
constexpr int32_t WildcardKind = 1;

// A chip as the board and the path see it: a kind and four notifications.
// The board owns its chips; cells only point at them.
class Chip : public base::NoCopy {
public:
    explicit Chip(const int32_t& kind) : mKind(kind) {}
    virtual ~Chip() = default;

    // The chip was pushed on the path.
    virtual QNResultEnum Select() = 0;
    // The chip left the path.
    virtual QNResultEnum Deselect() = 0;
    // The chip is part of a path long enough to be collected (three or more).
    virtual QNResultEnum SetCollectable(const CellCoord& cell) = 0;
    // The chip is no longer part of such a path.
    virtual QNResultEnum ClearCollectable() = 0;

    int32_t GetKind() const { return mKind; }
    bool IsWildcard() const { return mKind == WildcardKind; }

protected:
    void SetKind(int32_t kind) { mKind = kind; }

private:
    int32_t mKind;
};

}  // namespace match3
