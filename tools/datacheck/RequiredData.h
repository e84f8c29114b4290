#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tools {

// A layered picture and the entries the game reads from it.
struct RequiredPicture {
    std::wstring path;  // as the game opens it: "data/gui/dialog"
    std::vector<std::wstring> entries;
};

// A key-frame scene and the objects the game looks up in it by name.
struct RequiredScene {
    std::wstring path;  // with its extension: "data/scene/1_bg.scn"
    std::vector<std::string> objects;
};

// Every name the game reads from the data set, as the game spells it.
struct RequiredData {
    std::vector<std::wstring> fonts;   // bitmap fonts, without ".fnt"
    std::vector<std::wstring> images;  // plain images, without extension
    std::vector<RequiredPicture> pictures;
    std::vector<RequiredScene> scenes;
    // Dialog names that "data/game.xml" must give a show and hide effect.
    std::vector<std::string> dialogs;
    // Names of "data/sounds.ini".
    std::vector<std::wstring> sounds;
    // Music playlists of "data/game.xml" ("Music" > key > "tracks").
    std::vector<std::string> playlists;
    // Rows of the "levels" sheet.
    int levels = 0;
    // The particle file and the effects the game plays from it.
    std::wstring particleFile;
    std::vector<std::string> emitters;
    // The language file and the texts the game reads from it, as
    // {section, key}; every character of every text must be one of the
    // characters below.
    std::wstring languageFile;
    std::vector<std::pair<std::wstring, std::wstring>> texts;
    // Character codes every font must draw.
    std::vector<uint32_t> characters;
    // Other files the game reads by their names: its settings, the sheets,
    // the sound table.
    std::vector<std::wstring> files;
    // The start-up logos' list, a plain file beside "data/" and never in the
    // pack; every picture it names must fill the design screen.
    std::wstring logoList;
    // The copyright line's file, beside the logos: one line of printable
    // ASCII.
    std::wstring copyrightFile;
};

// The one list of required names. Whoever makes the game read a file of the
// data set adds its name (and a picture's entries) here, so the data check
// proves the data set complete.
const RequiredData& GetRequiredData();

}  // namespace tools
