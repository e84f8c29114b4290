#pragma once

// Where the screens write their texts: for every text a screen draws, the
// picture and entry that place it, the font, and how the screen lays it
// out there, as the dialogs' builders do. Shared by the test that every
// text fits its place and by the screens' contact sheet.

#include <string>
#include <vector>

#include "Core/Layer/TextLayer.h"
#include "Core/Math/Vector3.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/TextLayout.h"

namespace screentexts {

// How a screen puts a text on its entry (x, y, w, h):
enum class Place {
    kCentred,   // centred on the entry's centre, one line
    kWrapped,   // centred on the entry's centre, wrapped at its width, lines centred
    kBox,       // top-left at (x, y), wrapped at the width, lines centred, 5 units tighter
    kLeft,      // left edge at x, vertically centred
    kRight,     // right edge at x + w, vertically centred
    kBottom,    // centred on x + w / 2, its bottom on y + h
    kOnButton,  // centred on the button face of the entry (an "in" picture)
};

struct Text {
    std::wstring key;     // a language key of section "GUI"; empty: the sample alone
    std::wstring sample;  // a literal text (a name, a count), or what the screen appends to the key's text
};

struct TextPlace {
    const char* picture;  // "data/gui/start_end"
    const char* entry;    // the entry that places the text and that it must fit
    int font;             // 24, 32 or 42
    Place place;
    std::vector<Text> texts;
    float letterSpacing = 2.0f;
    // Where the screen centres the text when that is not the entry's own
    // centre (the level title on its ribbon, a caption on its plate); the
    // text must still fit the entry's rectangle centred there.
    const char* centreOn = nullptr;
    // The entry whose width wraps the text, when not the entry itself.
    const char* wrapOn = nullptr;
    // A caption drawn smaller than its font.
    float scale = 1.0f;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Sets the text layer up as the screen does: its position, anchors and
// layout for the place. entry is the rectangle the text must fit (a
// button's face for a caption), centre the rectangle whose centre it is
// centred on, wrapWidth the width that wraps it.
inline void Lay(layer::TextLayer& text, const TextPlace& place, const Rect& entry, const Rect& centre, int wrapWidth) {
    render::TextLayout& layout = text.GetLayout();
    layout.letterSpacing = place.letterSpacing;
    layout.alignment = render::TEXT_ALIGN_CENTER;
    const float cx = static_cast<float>(centre.x + centre.width / 2),
                cy = static_cast<float>(centre.y + centre.height / 2);
    switch (place.place) {
        case Place::kCentred:
        case Place::kOnButton:
        case Place::kWrapped:
            if (place.place == Place::kWrapped) layout.widthLimit = static_cast<float>(wrapWidth);
            text.SetX(cx);
            text.SetY(cy);
            text.SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
            text.SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
            break;
        case Place::kBox:
            layout.widthLimit = static_cast<float>(wrapWidth);
            layout.extraLineSpacing = -5.0f;
            text.SetX(static_cast<float>(entry.x));
            text.SetY(static_cast<float>(entry.y));
            break;
        case Place::kLeft:
        case Place::kRight:
            layout.alignment = render::TEXT_ALIGN_LEFT;
            text.SetX(static_cast<float>(place.place == Place::kLeft ? entry.x : entry.x + entry.width));
            text.SetY(static_cast<float>(entry.y + entry.height / 2));
            text.SetHorizontalAnchor(place.place == Place::kLeft ? render::TEXT_ANCHOR_NONE
                                                                 : render::TEXT_ANCHOR_RIGHT);
            text.SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
            break;
        case Place::kBottom:
            text.SetX(static_cast<float>(entry.x + entry.width / 2));
            text.SetY(static_cast<float>(entry.y + entry.height));
            text.SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
            text.SetVerticalAnchor(render::TEXT_ANCHOR_BOTTOM);
            break;
    }
    if (place.scale != 1.0f) text.SetScale(math::Vector3{place.scale, place.scale, 1.0f});
    text.SnapToPixel();
}

inline std::vector<Text> Keys(std::initializer_list<const wchar_t*> keys) {
    std::vector<Text> texts;
    for (const wchar_t* key : keys) texts.push_back({key, L""});
    return texts;
}

inline std::vector<Text> Samples(std::initializer_list<const wchar_t*> samples) {
    std::vector<Text> texts;
    for (const wchar_t* sample : samples) texts.push_back({L"", sample});
    return texts;
}

// Every key of a family: the printf-like pattern with one or two numbers
// running over the ranges.
inline std::vector<Text> Family(const wchar_t* pattern, int from, int to, int from2 = 0, int to2 = -1) {
    std::vector<Text> texts;
    for (int a = from; a <= to; ++a) {
        for (int b = from2; b <= (to2 < from2 ? from2 : to2); ++b) {
            wchar_t key[96];
            if (to2 < from2)
                swprintf(key, 96, pattern, a);
            else
                swprintf(key, 96, pattern, a, b);
            texts.push_back({key, L""});
        }
    }
    return texts;
}

// Players' names: the default, a long one and the widest ten letters a
// name can have.
inline std::vector<Text> Names() {
    std::vector<Text> texts = Keys({L"Guest"});
    for (const wchar_t* name : {L"Guest12", L"Maximilian", L"WWWWWWWWWW"}) texts.push_back({L"", name});
    return texts;
}

inline std::vector<TextPlace> AllTextPlaces() {
    std::vector<TextPlace> places;
    auto add = [&](TextPlace place) { places.push_back(std::move(place)); };
    // The message box.
    add({"data/gui/dialog", "defolt_menu/def_title", 42, Place::kCentred, Keys({L"ExitTitle"})});
    add({"data/gui/dialog", "defolt_menu/def_txt", 42, Place::kBox, Keys({L"ExitText"})});
    // The main menu.
    add({"data/gui/main_menu", "buttons/play/in", 42, Place::kOnButton, Keys({L"MenuPlay"})});
    add({"data/gui/main_menu", "buttons/profile/in", 24, Place::kOnButton, Keys({L"MenuProfiles"})});
    add({"data/gui/main_menu", "buttons/options/in", 32, Place::kOnButton, Keys({L"MenuOptions"})});
    add({"data/gui/main_menu", "buttons/exit/in", 32, Place::kOnButton, Keys({L"MenuExit"})});
    add({"data/gui/main_menu", "buttons/player_name", 24, Place::kCentred, Names()});
    // The level start and its summary.
    add({"data/gui/start_end", "start/title_txt", 42, Place::kCentred, {{L"LevelTitle", L" 8-20"}}, 2.0f, "title"});
    add({"data/gui/start_end", "start/level_txt", 32, Place::kWrapped, Family(L"Level_%d_%d_Description", 1, 8, 1, 20),
         2.0f, "start/tale"});
    add({"data/gui/start_end", "start/level_quest", 32, Place::kWrapped, Keys({L"LevelQuests"}), 2.0f, nullptr,
         "start/quests"});
    add({"data/gui/start_end", "start/upgrades", 32, Place::kCentred, Keys({L"LevelSelectUpgrades"})});
    add({"data/gui/start_end", "start/title_txt", 42, Place::kCentred, Keys({L"WinnerTitle", L"LoserTitle"})});
    add({"data/gui/start_end", "end/gems_txt", 24, Place::kCentred, Keys({L"SummaryGemsLabel"})});
    add({"data/gui/start_end", "end/gems_count", 24, Place::kLeft, Samples({L"30", L"0"})});
    add({"data/gui/start_end", "end/score_txt", 24, Place::kRight, Keys({L"SummaryScoreLabel"})});
    add({"data/gui/start_end", "end/score_count", 24, Place::kLeft, Samples({L"1234567"})});
    add({"data/gui/start_end", "end/quests_competed", 24, Place::kWrapped, Keys({L"SummaryQuestComplete"})});
    // The level map.
    add({"data/gui/level_select", "chapter_title", 42, Place::kBottom, Family(L"LevelSelectChapter%d", 1, 8), 3.0f});
    add({"data/gui/level_select", "1_60", 32, Place::kLeft, Samples({L"60/60", L"0/60"})});
    add({"data/gui/level_select", "menu/in", 32, Place::kOnButton, Keys({L"LevelSelectMainMenu"})});
    add({"data/gui/level_select", "upgrades/in", 32, Place::kOnButton, Keys({L"LevelSelectUpgrades"})});
    add({"data/gui/level_select", "unlock_txt", 42, Place::kWrapped, Keys({L"LevelSelectLock"})});
    add({"data/gui/level_select", "level/in", 42, Place::kOnButton, Family(L"LevelSelectLevel%d", 1, 20)});
    // The players.
    add({"data/gui/profile", "profile_title", 42, Place::kCentred, Keys({L"ProfilesTitle"})});
    add({"data/gui/profile", "profiles/player_name", 24, Place::kCentred, Names()});
    add({"data/gui/profile", "profiles/player_name", 32, Place::kCentred, Names()});
    add({"data/gui/profile", "profiles/empty", 24, Place::kCentred, Keys({L"EmptyProfile"})});
    add({"data/gui/profile", "profiles/type_name", 24, Place::kCentred, Keys({L"TypeName"})});
    add({"data/gui/profile", "profiles/delete_profile", 24, Place::kCentred, Keys({L"RemoveProfile"})});
    add({"data/gui/profile", "profiles/123_160", 24, Place::kCentred, Samples({L"480/480", L"0/480"})});
    // The tutorial.
    add({"data/gui/tutorial", "tutor/tutor_title", 42, Place::kCentred, Keys({L"TutorialTitle"})});
    add({"data/gui/tutorial", "tutor/step_1_10", 32, Place::kCentred, {{L"TutorialSteps", L" 6/6"}}});
    add({"data/gui/tutorial", "tutor/tutor_txt", 32, Place::kWrapped,
         Keys({L"TutorialDescription_1_1", L"TutorialDescription_1_2", L"TutorialDescription_2",
               L"TutorialDescription_5", L"TutorialDescription_6_1", L"TutorialDescription_6_2",
               L"TutorialDescription_15_1", L"TutorialDescription_15_2", L"TutorialDescription_16",
               L"TutorialDescription_bonus"})});
    // The upgrade shop, whose texts keep the font's own letter spacing.
    add({"data/gui/upgrade", "menu_title", 42, Place::kCentred, Keys({L"LevelSelectUpgrades"}), 0.0f});
    add({"data/gui/upgrade", "bonus_title_txt", 32, Place::kWrapped, Family(L"LevelSelectBonusTitle%d", 0, 6), 0.0f});
    add({"data/gui/upgrade", "bonus_txt", 24, Place::kWrapped, Family(L"LevelSelectBonus%d_%d", 0, 6, 0, 5), 0.0f});
    add({"data/gui/upgrade", "player_coins_txt", 32, Place::kCentred, Keys({L"PlayerCoinsText"}), 0.0f});
    add({"data/gui/upgrade", "player_coins", 32, Place::kCentred, Samples({L"99999"}), 0.0f});
    add({"data/gui/upgrade", "bonus_cost", 32, Place::kLeft, Samples({L"9999"}), 0.0f});
    add({"data/gui/upgrade", "bonus_price_txt", 24, Place::kWrapped, Keys({L"BonusPriceText", L"FullBonusPriceText"}),
         0.0f});
    // The options.
    add({"data/gui/options", "main_options/options_title", 42, Place::kCentred, Keys({L"OptionsTitle"})});
    add({"data/gui/options", "main_options/sound_music", 32, Place::kCentred, Keys({L"OptionsSounds"})});
    add({"data/gui/options", "main_options/window_type", 32, Place::kCentred, Keys({L"OptionsWindowType"})});
    add({"data/gui/options", "main_options/window/in", 24, Place::kOnButton, Keys({L"OptionsWindowMain"})});
    add({"data/gui/options", "main_options/window/in", 24, Place::kOnButton, Keys({L"OptionsWindowAdd"}), 2.0f, nullptr,
         nullptr, 0.6f});
    add({"data/gui/options", "main_options/fullscreen/in", 24, Place::kOnButton, Keys({L"OptionsFullscreen"})});
    // The in-game menu.
    add({"data/gui/ingame_menu", "ingame_menu/restart/in", 32, Place::kOnButton, Keys({L"Restart"})});
    add({"data/gui/ingame_menu", "ingame_menu/main_menu/in", 32, Place::kOnButton, Keys({L"MainMenu"})});
    add({"data/gui/ingame_menu", "ingame_menu/resume/in", 32, Place::kOnButton, Keys({L"Resume"})});
    return places;
}

}  // namespace screentexts
