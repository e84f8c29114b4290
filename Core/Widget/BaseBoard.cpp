/*
 * Makes the board its own widget listener and its layer's hit-test listener; every virtual hook
 * defaults to empty or success.
 */
#include "Core/Widget/BaseBoard.h"

#include "Core/Layer/Layer.h"

namespace widget {

BaseBoard::BaseBoard() : mHitListener(this) {
    SetListener(this, true);
    GetLayer()->SetListener(&mHitListener);
}

QNResultEnum BaseBoard::Init() { return QN_OK; }

std::string BaseBoard::GetName() const { return std::string(); }

std::string BaseBoard::GetMusicName() const { return GetName(); }

}  // namespace widget
