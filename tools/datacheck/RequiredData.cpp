/*
 * Builds, once per run, the list of everything the game must find in its data set.
 * MakeRequiredData sets the fonts, images, texts, dialogs, sounds, playlists, files and character
 * set. It calls AddBoardData and AddScreenData, which append pictures, scenes and emitter names.
 * AddButton and AddSlider expand the repeated face and part names into picture entries.
 * GetRequiredData caches the result.
 */
#include "tools/datacheck/RequiredData.h"

namespace tools {

namespace {

// Widens byte by byte, one wchar_t per char. It is only applied to the ASCII names written in this
// file.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The game screen's pictures, scenes and particle effects.
void AddBoardData(RequiredData& data) {
    // The picture starts empty and every loop up to the push at 255 appends to it. push_back
    // copies it, so an entry added after that push would not reach data.pictures.
    RequiredPicture interface {
        L"data/gui/interface", {}
    };
    // Four colours with two entries each give eight entries, e.g. "field/chips/red_chip" and
    // "field/chips/red_c".
    for (const char* colour : {"red", "blue", "green", "yellow"}) {
        interface.entries.push_back(Wide(std::string("field/chips/") + colour + "_chip"));
        interface.entries.push_back(Wide(std::string("field/chips/") + colour + "_c"));
    }
    // For example "field/chain_bomb" and "field/chain_bomb_c".
    for (const char* bonus : {"bomb", "lightning", "chain_bomb", "chain_light"}) {
        interface.entries.push_back(Wide(std::string("field/") + bonus));
        interface.entries.push_back(Wide(std::string("field/") + bonus + "_c"));
    }
    for (const wchar_t* name : {L"field/chips/l_t", L"field/chips/r_b", L"field/arrow/arrow", L"frame/frame_bottom",
                                L"field/chess/chees", L"menu/in", L"menu/ac", L"menu/sh", L"start_end/start_txt_back"})
        interface.entries.push_back(name);
    // Adds "field/figure_chees_1" to "field/figure_chees_3".
    for (int i = 1; i <= 3; ++i) interface.entries.push_back(L"field/figure_chees_" + std::to_wstring(i));
    // Indexed by k - 1 below, so the order ties each icon to a kind: kind 1 gets chain_light and
    // kind 4 gets bomb. Reordering the list moves the icons between kinds.
    const wchar_t* const icons[] = {L"chain_light", L"lightning", L"chain_bomb", L"bomb"};
    // Each kind adds 5 + 4 + 2 = 11 entries, 44 in all. For k = 3: "tetris_bonuses/3/3_1" to
    // "3_5", then "tetris_bonuses/figure_3/figure_3_1" to "figure_3_4", then
    // "tetris_bonuses/figure_3/teris_empty" and "tetris_bonuses/figure_3/chain_bomb".
    for (int k = 1; k <= 4; ++k) {
        const std::wstring kind = std::to_wstring(k);
        for (int j = 1; j <= 5; ++j)
            interface.entries.push_back(L"tetris_bonuses/" + kind + L"/" + kind + L"_" + std::to_wstring(j));
        const std::wstring figure = L"tetris_bonuses/figure_" + kind + L"/";
        for (int j = 1; j <= 4; ++j)
            interface.entries.push_back(figure + L"figure_" + kind + L"_" + std::to_wstring(j));
        interface.entries.push_back(figure + L"teris_empty");
        interface.entries.push_back(figure + icons[k - 1]);
    }
    // The HUD: score, quests and the limit bar.
    for (const wchar_t* name : {L"time_score/score_back", L"time_score/score", L"quests/quests_back",
                                L"timer/timer_back", L"timer/timer_effect", L"timer/timer_count", L"frame/frame__up"})
        interface.entries.push_back(name);
    // Two entries per quest slot, e.g. "quests/quest2/galka" and "quests/quest2/90_90".
    for (int i = 1; i <= 3; ++i) {
        const std::wstring prefix = L"quests/quest" + std::to_wstring(i) + L"/";
        interface.entries.push_back(prefix + L"galka");
        interface.entries.push_back(prefix + L"90_90");
    }
    // The slot machine and its buy dialog.
    for (const char* colour : {"red", "blue", "green", "yellow"}) {
        // The colour name appears twice in the path. For red the base is "slot/colors/red/red",
        // which gives "slot/colors/red/red_back" through "slot/colors/red/red_gem_txt": 16 entries
        // over the four colours.
        const std::wstring base = L"slot/colors/" + Wide(colour) + L"/" + Wide(colour);
        for (const wchar_t* part : {L"_back", L"_gem", L"_full", L"_gem_txt"}) interface.entries.push_back(base + part);
    }
    for (const wchar_t* name :
         {L"slot/colors/purple/purple_back", L"slot/frames/frame_5", L"slot/frames/middle_frame_5",
          L"slot/slot_back/slot_back", L"slot/icons/time_ico", L"slot/icons/luck_ico", L"slot/icons/score_ico",
          L"slot/icons/gem_ico", L"slot/buy_slot/slot_buy_back", L"slot/buy_slot/slot_buy", L"slot/frame_back",
          L"slot/buy/in", L"slot/buy/ac", L"slot/buy/sh", L"slot/gem", L"slot/text_on_but", L"slot/slot_cost",
          L"slot/buy_txt", L"slot/slot_tips_txt"})
        interface.entries.push_back(name);
    data.pictures.push_back(interface);
    // Each of the 17 names gets the "quest_icon/" prefix, e.g. "quest_icon/any_chips".
    RequiredPicture questIcons{L"data/gui/quest_icons", {}};
    for (const wchar_t* name : {L"any_chips", L"red_chip", L"blue_chip", L"green_chip", L"yellow_chip", L"any_figures",
                                L"g_figure", L"line_figure", L"z_figure", L"bomb_figure", L"any_bonus", L"bomb",
                                L"lightning", L"chain_bomb", L"chain_light", L"scores", L"slot"})
        questIcons.entries.push_back(std::wstring(L"quest_icon/") + name);
    data.pictures.push_back(questIcons);

    // Beams over 2 to 7 cells, a background per cluster, the panels' and
    // the message's slides, and the start dialog's tween curves.
    for (int k = 2; k <= 7; ++k) data.scenes.push_back({L"data/scene/" + std::to_wstring(k) + L"_la.scn", {}});
    // Eight backgrounds, "1_bg.scn" to "8_bg.scn", one for each of the eight chapters listed
    // further down.
    for (int k = 1; k <= 8; ++k) data.scenes.push_back({L"data/scene/" + std::to_wstring(k) + L"_bg.scn", {}});
    for (const wchar_t* name : {L"l_move", L"r_move", L"text_move"})
        data.scenes.push_back({std::wstring(L"data/scene/") + name + L".scn", {}});
    data.scenes.push_back({L"data/scene/start_level.scn", {"phase_1", "phase_2"}});

    // All emitter names below come from this one particle file. The colour loop gives 16 names,
    // e.g. "red_crust_a" and "yellow_t_fast".
    data.particleFile = L"data/fx/fx2.ptc";
    for (const char* colour : {"red", "blue", "green", "yellow"}) {
        for (const char* effect : {"_crust_a", "_crust_b", "_t", "_t_fast"})
            data.emitters.push_back(std::string(colour) + effect);
    }
    // Produces "blow_01" to "blow_09". The "0" is fixed text, so this works only while reach is
    // one digit: a reach of 10 would give "blow_010".
    for (int reach = 1; reach <= 9; ++reach) data.emitters.push_back("blow_0" + std::to_string(reach));
    for (const char* name : {"bonus_sp", "meteor", "la_target2", "la_target_3", "sq_01", "fly", "sshh", "scroll_t1",
                             "slot", "slot_flash", "flash_00", "btn_ef_0", "btn_over_2", "star", "scroll", "bonus_lg"})
        data.emitters.push_back(name);
    // The main menu's sky, sunlight and button sparkles.
    for (const char* name : {"clouds", "vol_a", "btn_over_0", "btn_over_1"}) data.emitters.push_back(name);
}

// A button's rest, hover and shadow faces under its path.
void AddButton(RequiredPicture& picture, const std::wstring& path) {
    // For example, "buttons/play" gives "buttons/play/in", "buttons/play/ac" and
    // "buttons/play/sh".
    for (const wchar_t* face : {L"/in", L"/ac", L"/sh"}) picture.entries.push_back(path + face);
}

// A volume slider's bar, knob, frame and back: prefix + each.
void AddSlider(RequiredPicture& picture, const std::wstring& prefix) {
    // No separator is added, so the caller ends the prefix with "_". For example,
    // "main_options/sound/sound_" gives "main_options/sound/sound_bar" and
    // "main_options/sound/sound_begunok".
    for (const wchar_t* part : {L"bar", L"begunok", L"frame", L"back"}) picture.entries.push_back(prefix + part);
}

// The screens' pictures: the main menu and every dialog of the game.
void AddScreenData(RequiredData& data) {
    // Twelve fixed entries plus four buttons with three faces each: 24 entries.
    RequiredPicture menu{
        L"data/gui/main_menu",
        {L"back/back", L"back/ground", L"middle/bushes", L"middle/light1", L"middle/light2", L"middle/trees1",
         L"middle/trees2", L"buttons/name", L"buttons/player_name", L"logo", L"spell_1", L"spell_2"}};
    for (const wchar_t* button : {L"play", L"profile", L"options", L"exit"})
        AddButton(menu, std::wstring(L"buttons/") + button);
    data.pictures.push_back(menu);

    // The level start ("start/") and the summary ("end/") share one picture.
    RequiredPicture startEnd{L"data/gui/start_end",
                             {L"back",
                              L"title",
                              L"start/tale",
                              L"start/quests",
                              L"start/level_txt",
                              L"start/level_quest",
                              L"start/title_txt",
                              L"start/upgrades",
                              L"start/cell",
                              L"end/stars",
                              L"end/score",
                              L"end/gems",
                              L"end/goals",
                              L"end/gems_txt",
                              L"end/gems_count",
                              L"end/score_txt",
                              L"end/score_count",
                              L"end/quests_competed",
                              L"end/cells",
                              L"end/complete"}};
    // "start/upgrades" is both a plain entry above and a button path here, so the list holds it
    // alongside "start/upgrades/in", "/ac" and "/sh".
    for (const wchar_t* button : {L"start/menu", L"start/done", L"start/upgrades"}) AddButton(startEnd, button);
    // These faces repeat the button name and join it with an underscore, e.g. "end/next/next_in".
    // That does not match AddButton's "/in" form, so they are spelled out here.
    for (const wchar_t* button : {L"menu", L"restart", L"next"}) {
        for (const wchar_t* face : {L"_in", L"_ac", L"_sh"})
            startEnd.entries.push_back(std::wstring(L"end/") + button + L"/" + button + face);
    }
    // Stars have only rest and hover faces: "end/star1/in", "end/star1/ac", up to star3.
    for (int star = 1; star <= 3; ++star) {
        for (const wchar_t* part : {L"/in", L"/ac"})
            startEnd.entries.push_back(L"end/star" + std::to_wstring(star) + part);
    }
    data.pictures.push_back(startEnd);

    RequiredPicture map{L"data/gui/level_select",
                        {L"back", L"title", L"chapter_title", L"stars", L"1_60", L"lock_back", L"unlock_txt"}};
    for (int chapter = 1; chapter <= 8; ++chapter)
        map.entries.push_back(L"pictures/chapter_" + std::to_wstring(chapter));
    // These paths have no folder, so AddButton gives e.g. "arrow_left/in". The "level/" parts that
    // follow are flat names such as "level/in".
    for (const wchar_t* button : {L"menu", L"upgrades", L"arrow_left", L"arrow_right"}) AddButton(map, button);
    for (const wchar_t* part : {L"in", L"ac", L"sh", L"locked", L"lock", L"star_back", L"star1", L"star2", L"star3"})
        map.entries.push_back(std::wstring(L"level/") + part);
    data.pictures.push_back(map);

    RequiredPicture profile{
        L"data/gui/profile",
        {L"title", L"profile_title", L"profiles/profile2", L"profiles/profile_ac", L"profiles/profile1",
         L"profiles/stars", L"profiles/player_name", L"profiles/empty", L"profiles/type_name",
         L"profiles/delete_profile", L"profiles/123_160", L"profiles/done/delete_but"}};
    // "profiles/done" is also the parent of the fixed entry "profiles/done/delete_but"; AddButton
    // adds its three faces beside that entry.
    for (const wchar_t* button : {L"buttons/menu", L"buttons/next", L"profiles/done", L"profiles/del"})
        AddButton(profile, button);
    data.pictures.push_back(profile);

    RequiredPicture tutorial{
        L"data/gui/tutorial",
        {L"title", L"tutor/levels_back", L"tutor/tutor_title", L"tutor/step_1_10", L"tutor/tutor_txt"}};
    for (const wchar_t* button : {L"buttons/back", L"buttons/next"}) AddButton(tutorial, button);
    // Ten tutorial pictures, "tutor/tutor_pics/pic1" to "pic10".
    for (int pic = 1; pic <= 10; ++pic) tutorial.entries.push_back(L"tutor/tutor_pics/pic" + std::to_wstring(pic));
    data.pictures.push_back(tutorial);

    RequiredPicture upgrade{
        L"data/gui/upgrade",
        {L"tale", L"price_icon", L"menu_title", L"bonus_title_txt", L"bonus_txt", L"player_coins_txt", L"player_coins",
         L"bonus_cost", L"bonus_price_txt", L"level/plus_in", L"level/plus_ac", L"level/plus_sh", L"level/level_back",
         L"level/full", L"pages/pages_back", L"pages/pages_full", L"icons/slide_box"}};
    AddButton(upgrade, L"done");
    // Seven kinds in two states, e.g. "icons/inactive/time" and "icons/activ/time": 14 entries.
    for (const wchar_t* kind : {L"time", L"lightning", L"chain_light", L"bomb", L"chain_bomb", L"slot", L"luck"}) {
        upgrade.entries.push_back(std::wstring(L"icons/inactive/") + kind);
        upgrade.entries.push_back(std::wstring(L"icons/activ/") + kind);
    }
    data.pictures.push_back(upgrade);

    RequiredPicture options{L"data/gui/options",
                            {L"title", L"main_options/quests_2", L"main_options/quests_4",
                             L"main_options/options_title", L"main_options/sound_music", L"main_options/window_type"}};
    AddButton(options, L"buttons/menu");
    AddSlider(options, L"main_options/sound/sound_");
    AddSlider(options, L"main_options/music/music_");
    // These prefixes already end in "/", so the faces are appended directly, e.g.
    // "main_options/window/nonsel". Two switches with four faces give 8 entries.
    for (const wchar_t* sw : {L"main_options/window/", L"main_options/fullscreen/"}) {
        for (const wchar_t* face : {L"nonsel", L"ac", L"in", L"sh"}) options.entries.push_back(std::wstring(sw) + face);
    }
    data.pictures.push_back(options);

    RequiredPicture ingame{L"data/gui/ingame_menu", {L"ingame_menu/ingame_frame"}};
    for (const wchar_t* button : {L"ingame_menu/restart", L"ingame_menu/main_menu", L"ingame_menu/resume"})
        AddButton(ingame, button);
    AddSlider(ingame, L"ingame_menu/sound/sound_");
    AddSlider(ingame, L"ingame_menu/music/music_");
    data.pictures.push_back(ingame);
}

RequiredData MakeRequiredData() {
    RequiredData data;

    // The game's three fonts: small, medium and large.
    data.fonts = {L"data/font/24", L"data/font/32", L"data/font/42"};

    // The mouse pointer; the path's lightning strip.
    data.images = {L"data/gui/cursor", L"data/fx/lightning"};

    // This assignment replaces data.pictures, so it must come before AddBoardData and
    // AddScreenData, which append to it. Moving it after them would discard their pictures. The
    // message box is the first entry.
    data.pictures = {
        // The common message box (the exit question).
        {L"data/gui/dialog",
         {L"title", L"defolt_menu/def_title", L"defolt_menu/def_txt", L"buttons/menu/in", L"buttons/menu/ac",
          L"buttons/back/in", L"buttons/back/ac", L"buttons/next/in", L"buttons/next/ac"}},
    };
    AddBoardData(data);
    AddScreenData(data);

    // Every text the game shows.
    data.languageFile = L"data/en_lang.xml";
    // The caption is the one text under "Window"; every other key below sits under "GUI".
    data.texts.push_back({L"Window", L"Caption"});
    for (const wchar_t* key : {L"Guest",
                               L"ExitTitle",
                               L"ExitText",
                               L"MenuPlay",
                               L"MenuProfiles",
                               L"MenuOptions",
                               L"MenuExit",
                               L"LevelTitle",
                               L"LevelQuests",
                               L"WinnerTitle",
                               L"LoserTitle",
                               L"SummaryGemsLabel",
                               L"SummaryScoreLabel",
                               L"SummaryQuestComplete",
                               L"LevelSelectMainMenu",
                               L"LevelSelectUpgrades",
                               L"LevelSelectLock",
                               L"ProfilesTitle",
                               L"EmptyProfile",
                               L"TypeName",
                               L"RemoveProfile",
                               L"TutorialTitle",
                               L"TutorialSteps",
                               L"TutorialDescription_1_1",
                               L"TutorialDescription_1_2",
                               L"TutorialDescription_2",
                               L"TutorialDescription_5",
                               L"TutorialDescription_6_1",
                               L"TutorialDescription_6_2",
                               L"TutorialDescription_15_1",
                               L"TutorialDescription_15_2",
                               L"TutorialDescription_16",
                               L"TutorialDescription_bonus",
                               L"PlayerCoinsText",
                               L"BonusPriceText",
                               L"FullBonusPriceText",
                               L"OptionsTitle",
                               L"OptionsSounds",
                               L"OptionsWindowType",
                               L"OptionsWindowMain",
                               L"OptionsWindowAdd",
                               L"OptionsFullscreen",
                               L"Restart",
                               L"MainMenu",
                               L"Resume",
                               L"Pause",
                               L"PauseHint",
                               L"InGameMenu",
                               L"StartText",
                               L"QuestsDone",
                               L"ShuffleMessage",
                               L"TimeGone",
                               L"MovesGone",
                               L"OnlyText",
                               L"BuyThisSlot",
                               L"SlotNoGems",
                               L"SlotWithGems"})
        data.texts.push_back({L"GUI", key});
    // Each of the 8 chapters adds one title and 20 level descriptions: 168 keys, e.g.
    // "LevelSelectChapter3" and "Level_3_7_Description".
    for (int c = 1; c <= 8; ++c) {
        data.texts.push_back({L"GUI", L"LevelSelectChapter" + std::to_wstring(c)});
        for (int n = 1; n <= 20; ++n) {
            data.texts.push_back(
                {L"GUI", L"Level_" + std::to_wstring(c) + L"_" + std::to_wstring(n) + L"_Description"});
        }
    }
    // These 20 level labels are shared by all chapters; the loop has no chapter number.
    for (int n = 1; n <= 20; ++n) data.texts.push_back({L"GUI", L"LevelSelectLevel" + std::to_wstring(n)});
    // Unlike the loops above, these count from zero. Seven titles, "LevelSelectBonusTitle0" to
    // "LevelSelectBonusTitle6", each with six levels, "LevelSelectBonus0_0" to
    // "LevelSelectBonus6_5": 49 keys.
    for (int k = 0; k < 7; ++k) {
        data.texts.push_back({L"GUI", L"LevelSelectBonusTitle" + std::to_wstring(k)});
        for (int level = 0; level < 6; ++level) {
            data.texts.push_back({L"GUI", L"LevelSelectBonus" + std::to_wstring(k) + L"_" + std::to_wstring(level)});
        }
    }

    // The dialogs' names, the keys of their show and hide effects.
    data.dialogs = {"Common",  "Exit",           "LevelStartDialog", "LevelSummaryDialog", "IngameDialog",
                    "Options", "TutorialDialog", "LevelSelect",      "ProfilesDialog",     "UpgradeDialog"};
    // Every sound the game plays by name.
    data.sounds = {L"game_chip_select",
                   L"game_chip_collect",
                   L"game_chip_fall_red",
                   L"game_chip_fall_blue",
                   L"game_chip_fall_green",
                   L"game_chip_fall_yellow",
                   L"game_chip_fall_bonus",
                   L"game_bonus_bomb",
                   L"game_bonus_chained_bomb",
                   L"game_bonus_chained_lightning",
                   L"game_bonus_lightning",
                   L"game_quest_done",
                   L"shuffle_start",
                   L"shuffle_end",
                   L"button_over",
                   L"button_click",
                   L"upgrade_increase"};
    // The main menu's and the game screen's music.
    data.playlists = {"Menu", "Game"};
    // Eight clusters of twenty.
    data.levels = 160;
    // Main.cpp maps "data/" onto data.dat, so these three may be read from the packed file.
    data.files = {L"data/game.xml", L"data/levels.xml", L"data/sounds.ini"};
    // These two paths are outside "data/", so that mount does not redirect them.
    data.logoList = L"logo/logo.ini";
    data.copyrightFile = L"logo/copyright.txt";

    // Every text of the game is written in these: printable ASCII, Latin-1
    // Supplement and Latin Extended-A, and the typographic punctuation; and
    // players' names also in Greek and Cyrillic, typed on those layouts.
    for (uint32_t c = 0x20; c <= 0x7E; ++c) data.characters.push_back(c);
    // 0x20 to 0x7E adds 95 characters. This range is one unbroken run of 224 code points.
    for (uint32_t c = 0xA0; c <= 0x17F; ++c) data.characters.push_back(c);
    // The capital run skips exactly one code point, 0x3A2. Every other value from 0x391 to 0x3A9
    // is added.
    for (uint32_t c = 0x391; c <= 0x3A9; ++c)
        if (c != 0x3A2) data.characters.push_back(c);
    for (uint32_t c = 0x3AC; c <= 0x3CE; ++c) data.characters.push_back(c);
    // An unbroken run of 81 code points.
    for (uint32_t c = 0x401; c <= 0x451; ++c) data.characters.push_back(c);
    // Eleven single code points added one by one, outside any range above.
    for (uint32_t c :
         {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u, 0x2026u, 0x20ACu, 0x2122u})
        data.characters.push_back(c);
    return data;
}

}  // namespace

// The function-local static is built on the first call only. C++ makes that one-time
// initialization thread-safe. Every call returns the same object, which lives until the program
// exits, so holding the reference is fine.
const RequiredData& GetRequiredData() {
    static const RequiredData data = MakeRequiredData();
    return data;
}

}  // namespace tools
