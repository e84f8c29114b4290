/*
 * Moves the column's chips down each frame and lands them. Update walks the list from the last
 * entry to the first, so later entries are treated as lower. It keeps each falling chip one
 * spacing above the entry after it, accelerates the chip toward its fall target, and on arrival
 * stops it, starts its dip and plays its colour's landing sound. Chips above the board's first row
 * fade in over half a spacing. ChipAt, ChipAbove and Remove read or edit the same ordered list
 * that GetChips returns, and nothing moves until SetBoard has given a board.
 */
#include "Game/Play/field/ZorvekFallingChips.h"

#include <algorithm>

#include "Core/Math/MathUtil.h"
#include "Game/Play/board/SoundSink.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"

namespace {

// With a cell height of 100, a chip stops 97 units above the chip below it.
constexpr float kSpacing = 0.97f;  // of the cell height
// Speed gained per second; from rest, a chip reaches kTopSpeed after one second.
constexpr float kAcceleration = 1000.0f;
constexpr float kTopSpeed = 1000.0f;

}  // namespace

ZorvekChip* ZorvekFallingChips::ChipAt(const math::Rect& rect) const {
    for (match3::Chip* chip : GetChips()) {
        const math::Vector3& at = AsChip(chip)->GetPosition();
        // The scan runs from the first entry, so the topmost chip in the rectangle wins.
        if (at.x >= rect.x && at.x < rect.x + rect.width && at.y >= rect.y && at.y < rect.y + rect.height)
            return AsChip(chip);
    }
    return nullptr;
}

ZorvekChip* ZorvekFallingChips::ChipAbove(const match3::Chip* chip) const {
    const auto& chips = GetChips();
    auto found = std::find(chips.begin(), chips.end(), chip);
    // A chip that is not in the list, or is the first entry, has nothing above it.
    if (found == chips.end() || found == chips.begin()) return nullptr;
    return AsChip(*(found - 1));
}

void ZorvekFallingChips::Remove(const match3::Chip* chip) {
    auto& chips = GetChips();
    auto found = std::find(chips.begin(), chips.end(), chip);
    if (found != chips.end()) chips.erase(found);
}

void ZorvekFallingChips::PlayLandingSound(int32_t colour) const {
    static const wchar_t* const kNames[5] = {L"game_chip_fall_bonus", L"game_chip_fall_red", L"game_chip_fall_blue",
                                             L"game_chip_fall_green", L"game_chip_fall_yellow"};
    // The colour indexes kNames directly, so any value outside 0 to 4, or a missing board, plays
    // nothing.
    if (colour < 0 || colour > 4 || !mBoard) return;
    if (SoundSink* sounds = mBoard->GetSounds()) sounds->PlayThrottled(kNames[colour], 0.1f);
}

void ZorvekFallingChips::Update(float dt) {
    // This is cleared before the early return, so without a board AllLanded reports true.
    mAllLanded = true;
    if (!mBoard) return;
    const float spacing = mBoard->GetCellHeight() * kSpacing;
    const float rowZero = mBoard->GetOrigin().y;
    // Example: with rowZero 200 and spacing 97, fadeStart is 151.5, and a chip at y 175.75 gets
    // opacity 24.25 / 48.5 = 0.5.
    const float fadeStart = rowZero - spacing / 2.0f;
    auto& chips = GetChips();
    // From the lowest chip up, so each chip sees where the one below it
    // went this frame.
    for (std::size_t i = chips.size(); i-- > 0;) {
        ZorvekChip* chip = AsChip(chips[i]);
        if (!chip->IsFalling()) continue;
        float y = chip->GetPosition().y;
        bool blocked = false;
        const bool hasBelow = i + 1 < chips.size();
        // The limit comes from the chip below's position as already moved this frame. The last
        // entry has no chip below, so its 0.0f is never used.
        const float limit = hasBelow ? AsChip(chips[i + 1])->GetPosition().y - spacing : 0.0f;
        // A chip already inside the gap is pulled back to the limit and counts as blocked for this
        // frame.
        if (hasBelow && limit < y) {
            y = limit;
            blocked = true;
        }
        // The delay counts down even while the chip is blocked, waiting or nudging out.
        math::StepTowards(chip->FallDelay(), dt, 0.0f);
        // If any of these holds the chip back, y keeps only the clamp from above and the speed is
        // left as it was.
        if (chip->GetFallDelay() == 0.0f && !chip->IsNudgingOut() && chip->GetWait() == 0.0f) {
            if (blocked) {
                // A blocked chip loses its speed, so it restarts from rest once the chip below
                // moves on.
                chip->SetFallSpeed(0.0f);
            } else {
                float speed = chip->GetFallSpeed();
                math::StepTowards(speed, dt * kAcceleration, kTopSpeed);
                chip->SetFallSpeed(speed);
                // The move covers speed * dt toward the target's y, using the speed already raised
                // for this frame.
                bool arrived = math::StepTowards(y, speed * dt, chip->GetFallTarget().y);
                // Nor does the step take it past the chip below: it waits
                // there and starts again from rest.
                if (hasBelow && y > limit) {
                    y = limit;
                    chip->SetFallSpeed(0.0f);
                    // After clamping, the chip lands only if the limit is exactly its target.
                    arrived = y == chip->GetFallTarget().y;
                }
                if (arrived) {
                    chip->SetFalling(false);
                    chip->StartDip();
                    PlayLandingSound(chip->GetColour());
                }
            }
        }
        const math::Vector3& at = chip->GetPosition();
        // The position is written only on a change, and x and z are kept.
        if (y != at.y) chip->SetPosition(math::Vector3{at.x, y, at.z});
        float opacity = 1.0f;
        if (y <= fadeStart)
            opacity = 0.0f;
        else if (y < rowZero)
            opacity = (y - fadeStart) / (rowZero - fadeStart);
        chip->SetOpacity(opacity);
        // Any chip still falling after its step makes the whole column not landed.
        if (chip->IsFalling()) mAllLanded = false;
    }
}
