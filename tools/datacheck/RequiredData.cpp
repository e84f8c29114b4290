#include "tools/datacheck/RequiredData.h"

namespace tools {

namespace {

RequiredData MakeRequiredData() {
    RequiredData data;

    // The game's three fonts: small, medium and large.
    data.fonts = {L"data/font/24", L"data/font/32", L"data/font/42"};

    // The mouse pointer.
    data.images = {L"data/gui/cursor"};

    data.pictures = {
        // The common message box (the exit question).
        {L"data/gui/dialog",
         {L"title", L"defolt_menu/def_title", L"defolt_menu/def_txt", L"buttons/menu/in", L"buttons/menu/ac",
          L"buttons/back/in", L"buttons/back/ac", L"buttons/next/in", L"buttons/next/ac"}},
    };

    // The dialogs' names, the keys of their show and hide effects.
    data.dialogs = {"Common",      "Exit",    "LevelStartDialog", "LevelSummaryDialog", "IngameDialog",
                    "Options",     "TutorialDialog", "LevelSelect",      "ProfilesDialog",     "UpgradeDialog"};
    // Every sound the game plays by name.
    data.sounds = {L"game_chip_select",        L"game_chip_collect",       L"game_chip_fall_red",
                   L"game_chip_fall_blue",     L"game_chip_fall_green",    L"game_chip_fall_yellow",
                   L"game_chip_fall_bonus",    L"game_bonus_bomb",         L"game_bonus_chained_bomb",
                   L"game_bonus_chained_lightning", L"game_bonus_lightning", L"game_quest_done",
                   L"shuffle_start",           L"shuffle_end",             L"button_over",
                   L"button_click",            L"upgrade_increase"};
    // The main menu's and the game screen's music.
    data.playlists = {"Menu", "Game"};
    // Eight clusters of twenty.
    data.levels = 160;

    // Every text of the game is written in these: printable ASCII, Latin-1
    // Supplement and Latin Extended-A, and the typographic punctuation; and
    // players' names also in Greek and Cyrillic, typed on those layouts.
    for (uint32_t c = 0x20; c <= 0x7E; ++c) data.characters.push_back(c);
    for (uint32_t c = 0xA0; c <= 0x17F; ++c) data.characters.push_back(c);
    for (uint32_t c = 0x391; c <= 0x3A9; ++c)
        if (c != 0x3A2) data.characters.push_back(c);
    for (uint32_t c = 0x3AC; c <= 0x3CE; ++c) data.characters.push_back(c);
    for (uint32_t c = 0x401; c <= 0x451; ++c) data.characters.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u, 0x2026u, 0x20ACu,
                       0x2122u})
        data.characters.push_back(c);
    return data;
}

}  // namespace

const RequiredData& GetRequiredData() {
    static const RequiredData data = MakeRequiredData();
    return data;
}

}  // namespace tools
