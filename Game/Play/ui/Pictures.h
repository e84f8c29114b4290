#pragma once

// The layered picture of the game screen's panels, the slot machine among
// them.
constexpr const wchar_t* kInterfacePicture = L"data/gui/interface";
