#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Core/Base/Result.h"
#include "tools/databuild/FontBuilder.h"
#include "tools/databuild/Surface.h"

namespace tools {

class LayerFolder;

// Writes the whole data set into dataFolder, the folder the game reads as
// "data/". The builder owns that folder: whatever was in it goes, so a
// renamed or dropped file never lingers into a pack. To keep a mistyped
// argument from emptying some other folder, the folder must be named "data".
// The output is the same, byte for byte, on every run. The folder "logo"
// beside it gets the logos; being the user's folder as much as ours, it is
// written into, never emptied.
QNResultEnum BuildDataSet(const std::string& dataFolder, std::string& error);

// The game's fonts as they are drawn: "font/" + size under the data folder.
std::vector<FontSpec> GameFontSpecs();
// The TrueType face the fonts are drawn from, for lettering in pictures.
std::string GameFontFace();

// The builders of the parts of the data set; each takes the data folder.
QNResultEnum BuildFonts(const std::string& data, std::string& error);
QNResultEnum BuildCursor(const std::string& data, std::string& error);
QNResultEnum BuildDialog(const std::string& data, std::string& error);
// The screens' pictures: the main menu, the level start and summary, the
// level map, the players, the tutorial, the upgrade shop, the options and
// the in-game menu.
QNResultEnum BuildMainMenu(const std::string& data, std::string& error);
QNResultEnum BuildStartEnd(const std::string& data, std::string& error);
QNResultEnum BuildLevelSelect(const std::string& data, std::string& error);
QNResultEnum BuildProfile(const std::string& data, std::string& error);
QNResultEnum BuildTutorial(const std::string& data, std::string& error);
QNResultEnum BuildUpgrade(const std::string& data, std::string& error);
// The options and the in-game menu, which share the volume sliders.
QNResultEnum BuildOptions(const std::string& data, std::string& error);
QNResultEnum BuildGameSettings(const std::string& data, std::string& error);
QNResultEnum BuildLevels(const std::string& data, std::string& error);
// The six values (levels 0 to 5) of a row of the "upgrades" sheet, as
// "data/levels.xml" holds them; empty for a name the sheet lacks.
std::vector<std::string> UpgradeValues(const std::string& row);
// The lightning that the lightning lesson's second picture sets off, on the
// picture's board of cols x rows cells at (col, row): the cells its cross
// takes besides its own (the first level of "lightning_val", which a new
// player has and the shop quotes) and how far each arm reaches, right,
// down, left and up. The board leaves the cells besides those as they are.
struct LessonLightning {
    int cols = 0, rows = 0, col = 0, row = 0;
    int cells = 0;
    int arms[4] = {0, 0, 0, 0};
};
LessonLightning TutorialLightning();
// The figure lesson's picture: the path that traces one L-shape on its
// board, the panel after it (squares lit of the panel's squares), the
// panel that gives the bonus (all lit) and, on a board of its own, the path
// that lit its last square, its last chip drawn as the bonus, numbered as
// the board numbers bonuses (4 a chain lightning).
struct LessonFigure {
    std::vector<std::pair<int, int>> path;  // column, row, in the path's order
    int squares = 0;
    int litAfterPath = 0;
    int litWhenFull = 0;
    std::vector<std::pair<int, int>> bonusPath;
    int bonus = 0;
};
LessonFigure TutorialFigure();
QNResultEnum BuildLanguage(const std::string& data, std::string& error);
QNResultEnum BuildSounds(const std::string& data, std::string& error);
QNResultEnum BuildMusic(const std::string& data, std::string& error);

// The files of a music playlist of game.xml ("Menu", "Game").
std::vector<std::string> MusicPlaylist(const std::string& key);
// The board's pictures, its lightning strip, the particle file and the game
// screen's scenes.
QNResultEnum BuildInterface(const std::string& data, std::string& error);
// The slot machine's cells, frames, icons and buy dialog, into the
// interface picture.
QNResultEnum AddSlotMachine(LayerFolder& folder, std::string& error);
// The game field's chessboard, menu button and message plate.
QNResultEnum AddFieldPictures(LayerFolder& folder, std::string& error);
QNResultEnum BuildParticles(const std::string& data, std::string& error);
// A cluster's landscape (1 to 8) as its level background shows it, the far
// picture with the near ground over it, at half the screen's size.
draw::Surface ClusterLandscape(int index);
QNResultEnum BuildScenes(const std::string& data, std::string& error);
// The start-up logos, their list and the copyright line, into the folder
// that stands beside the data folder as "logo".
QNResultEnum BuildLogos(const std::string& logo, std::string& error);

}  // namespace tools
