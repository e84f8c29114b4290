#include "Game/Play/field/ShuffleWave.h"

#include <utility>

#include "Core/Math/Random.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"

namespace {

// Seconds between two diagonals, and before the first new colour.
constexpr float kDiagonalTime = 0.1f;
constexpr float kRecolourDelay = 1.0f;

}  // namespace

void ShuffleWave::Prepare() {
    mEntries.clear();
    const int32_t cols = static_cast<int32_t>(mBoard->GetCols());
    const int32_t rows = static_cast<int32_t>(mBoard->GetRows());
    for (int32_t col = 0; col < cols; ++col) {
        for (int32_t row = 0; row < rows; ++row) {
            const ZorvekChip* chip = mBoard->ChipAt(match3::CellCoord{col, row});
            if (chip && !chip->IsBonus()) mEntries.push_back(Entry{{col, row}, {col, row}, chip->GetColour()});
        }
    }
    // A source travels with its chip's colour.
    const uint32_t count = static_cast<uint32_t>(mEntries.size());
    for (uint32_t i = 0; i < count; ++i) {
        Entry& other = mEntries[math::RandomInt(count)];
        std::swap(mEntries[i].source, other.source);
        std::swap(mEntries[i].colour, other.colour);
    }
    mPopDiagonal = 0;
    mColourDiagonal = 0;
    mClock = 0.0f;
    mFinished = false;
}

void ShuffleWave::Step(float dt) {
    if (mFinished) return;
    // Each diagonal has its own moment on the wave's clock, so the wave
    // takes as long at any frame rate; a long frame takes several. The
    // margin keeps a sum of frame steps that lands just short of a
    // diagonal's moment from waiting a whole frame more.
    constexpr float kMargin = 1.0e-4f;
    mClock += dt;
    const int32_t diagonals = static_cast<int32_t>(mBoard->GetCols() + mBoard->GetRows());
    while (mPopDiagonal < diagonals && mClock + kMargin >= static_cast<float>(mPopDiagonal + 1) * kDiagonalTime) {
        for (const Entry& entry : mEntries) {
            if (entry.cell.col + entry.cell.row != mPopDiagonal) continue;
            if (ZorvekChip* chip = mBoard->ChipAt(entry.cell)) chip->StartWaveOut();
        }
        ++mPopDiagonal;
    }
    if (mColourDiagonal >= diagonals) {
        bool colouring = false;
        for (const Entry& entry : mEntries) {
            const ZorvekChip* chip = mBoard->ChipAt(entry.cell);
            colouring = colouring || (chip && chip->IsColouringIn());
        }
        mFinished = !colouring;
        return;
    }
    while (mColourDiagonal < diagonals &&
           mClock + kMargin >= kRecolourDelay + static_cast<float>(mColourDiagonal + 1) * kDiagonalTime) {
        for (const Entry& entry : mEntries) {
            if (entry.cell.col + entry.cell.row != mColourDiagonal) continue;
            if (ZorvekChip* chip = mBoard->ChipAt(entry.cell))
                chip->ChangeColour(mBoard->GetColourImage(entry.colour), mBoard->GetColourOffset(entry.colour),
                                   entry.colour);
        }
        ++mColourDiagonal;
    }
}
