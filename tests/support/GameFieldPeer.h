#pragma once

#include <string>

#include "Game/Play/field/FieldEffects.h"
#include "Game/Play/field/FieldStage.h"
#include "Game/Play/field/GameField.h"

namespace support {

// What tests look at inside a game field: its message, its sliding panels,
// its effects and the move's chip count; and the input lock, to hold the
// board at rest.
class GameFieldPeer {
public:
    explicit GameFieldPeer(GameField& field) : mField(field) {}

    void SetInputLocked(bool locked) { mField.SetInputLocked(locked); }
    int GetMoveChips() const { return mField.mScoring.GetMoveChips(); }
    layer::Layer* GetMessage() const { return mField.mStage->GetMessage(); }
    const std::wstring& GetMessageText() const { return mField.mStage->GetMessageText(); }
    layer::Layer& GetLeftPanel() { return mField.mStage->GetLeftPanel(); }
    layer::Layer& GetRightPanel() { return mField.mStage->GetRightPanel(); }
    FieldEffects& GetEffects() { return mField.mStage->GetEffects(); }

private:
    GameField& mField;
};

}  // namespace support
