#pragma once

#include "tools/datacheck/DataCheck.h"

namespace render {
class Render;
}

namespace tools {

// The game's settings, levels, sounds and music, loaded through the game's
// own code: "data/game.xml" through GameConfig and the dialog-effects
// manager (every required dialog's effect played through, its show ending
// at rest and its hide starting there), the sheets of "data/levels.xml",
// every required sound through the sound table and a decode, every music
// track of the required playlists decoded whole. Sounds and tracks must
// pass the audio checks; tracks must be OGG Vorbis at 44.1 kHz stereo,
// 30 to 90 s long, and loop without a step. Faults go to the report.
void CheckGameData(const RequiredData& required, render::Render& render, DataCheckReport& report);

}  // namespace tools
