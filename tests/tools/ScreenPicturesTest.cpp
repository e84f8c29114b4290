// The screens' pictures as the builder writes them, read through the
// engine's picture containers: buttons take clicks where their faces are,
// in every state alike; text places are clear; and each screen's geometry
// works the way its screen lays it out (the level map's grid, the players'
// boxes, the shop's carousel, the sliders, the quest cells).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BuiltDataSet.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "ScreenTexts.h"
#include "support/ScopedCurrentFolder.h"
#include "support/StreamText.h"
#include "support/TempFolder.h"
#include "tools/databuild/Surface.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datacheck/RequiredData.h"

namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool Overlaps(const Box& o) const { return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom(); }
    bool Inside(const Box& o) const { return x >= o.x && y >= o.y && Right() <= o.Right() && Bottom() <= o.Bottom(); }
};

constexpr int kHitAlpha = 50;  // the engine's hit masks count a pixel from this alpha on

class ScreenPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        game = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(game.empty()) << error;
        cwd = std::make_unique<support::ScopedCurrentFolder>(game);
    }

    const base::ImageInfo* Info(const std::string& picture, const std::string& name) {
        auto& container = pictures[picture];
        if (!container)
            container.reset(
                file::FileManager::Instance()->OpenImageContainer(std::wstring(picture.begin(), picture.end())));
        return container ? container->GetImageInfo(std::wstring(name.begin(), name.end())) : nullptr;
    }

    Box Entry(const std::string& picture, const std::string& name) {
        const base::ImageInfo* info = Info(picture, name);
        EXPECT_TRUE(info) << picture << " " << name;
        return info ? Box{info->rect.x, info->rect.y, info->rect.width, info->rect.height} : Box{};
    }

    tools::draw::Surface Png(const std::string& picture, const std::string& name) {
        return tools::draw::Surface::FromPicture(game + picture + "/" + name);
    }

    // Which pixels of the entry take clicks, row by row.
    std::vector<bool> HitMask(const std::string& picture, const std::string& name) {
        const tools::draw::Surface png = Png(picture, name);
        std::vector<bool> mask;
        for (int y = 0; y < png.Height(); ++y)
            for (int x = 0; x < png.Width(); ++x) mask.push_back(png.AlphaAt(x, y) >= kHitAlpha);
        return mask;
    }

    // The entry's pixels that take clicks, in the design space.
    Box HitBox(const std::string& picture, const std::string& name) {
        const tools::draw::Surface png = Png(picture, name);
        int left = png.Width(), top = png.Height(), right = -1, bottom = -1;
        for (int y = 0; y < png.Height(); ++y) {
            for (int x = 0; x < png.Width(); ++x) {
                if (png.AlphaAt(x, y) < kHitAlpha) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right < 0) return Box{};
        const Box entry = Entry(picture, name);
        return Box{entry.x + left, entry.y + top, right - left + 1, bottom - top + 1};
    }

    std::string game;
    std::unique_ptr<support::ScopedCurrentFolder> cwd;
    std::map<std::string, std::unique_ptr<file::ImageContainer>> pictures;
};

TEST_F(ScreenPicturesTest, EveryButtonTakesClicksOnItsFaceAndHoverKeepsItsShape) {
    struct Button {
        std::string picture, rest;
        std::vector<std::string> others;
    };
    std::vector<Button> buttons;
    for (const tools::RequiredPicture& picture : tools::GetRequiredData().pictures) {
        const std::string path = Narrow(picture.path);
        if (path == "data/gui/interface" || path == "data/gui/quest_icons") continue;
        auto listed = [&](const std::string& name) {
            return std::find(picture.entries.begin(), picture.entries.end(), std::wstring(name.begin(), name.end())) !=
                   picture.entries.end();
        };
        for (const std::wstring& wide : picture.entries) {
            const std::string name = Narrow(wide);
            // The summary's stars have a socket and a fill, but take no clicks.
            if (name.rfind("end/star", 0) == 0) continue;
            for (const char* rest : {"in", "_in"}) {
                const std::string suffix = std::string(rest[0] == '_' ? "" : "/") + rest;
                if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix))
                    continue;
                const std::string stem = name.substr(0, name.size() - suffix.size());
                const std::string hover = stem + (rest[0] == '_' ? "_ac" : "/ac");
                if (!listed(hover)) continue;
                Button button{path, name, {hover}};
                // A switch's unselected face; the level map's locked face.
                if (listed(stem + "/nonsel")) button.others.push_back(stem + "/nonsel");
                if (name == "level/in") button.others.push_back("level/locked");
                buttons.push_back(button);
            }
        }
    }
    ASSERT_GE(buttons.size(), 30u);
    const Box screen{0, 0, 1024, 768};
    for (const Button& button : buttons) {
        const std::string what = button.picture + " " + button.rest;
        const Box rest = Entry(button.picture, button.rest);
        const Box hit = HitBox(button.picture, button.rest);
        ASSERT_GT(hit.width, 0) << what << " takes no clicks";
        EXPECT_TRUE(hit.Inside(screen)) << what << " takes clicks off the screen";
        // Solid where a player aims: its middle.
        const tools::draw::Surface png = Png(button.picture, button.rest);
        EXPECT_GE(png.AlphaAt(hit.x - rest.x + hit.width / 2, hit.y - rest.y + hit.height / 2), kHitAlpha) << what;
        const std::vector<bool> mask = HitMask(button.picture, button.rest);
        for (const std::string& other : button.others) {
            const Box box = Entry(button.picture, other);
            EXPECT_TRUE(box.x == rest.x && box.y == rest.y && box.width == rest.width && box.height == rest.height)
                << what << ": " << other << " stands elsewhere";
            EXPECT_TRUE(HitMask(button.picture, other) == mask) << what << ": " << other << " takes other clicks";
        }
    }
}

TEST_F(ScreenPicturesTest, TextPlacesAreClearAndOnScreen) {
    const Box screen{0, 0, 1024, 768};
    for (const screentexts::TextPlace& place : screentexts::AllTextPlaces()) {
        if (place.place == screentexts::Place::kOnButton) continue;
        const std::string what = std::string(place.picture) + " " + place.entry;
        EXPECT_TRUE(Entry(place.picture, place.entry).Inside(screen)) << what;
        EXPECT_EQ(HitBox(place.picture, place.entry).width, 0) << what << " is not clear";
    }
}

TEST_F(ScreenPicturesTest, TheLevelMapsTwentyButtonsFitTheirAreaApart) {
    const std::string map = "data/gui/level_select";
    const Box lock = Entry(map, "lock_back"), in = Entry(map, "level/in"), back = Entry(map, "level/star_back");
    // The map's own layout: seven columns over the lock's width with equal
    // margins, three rows over its height.
    const int m = in.x + in.width / 2 - lock.x;
    const float dx = static_cast<float>(lock.width - 2 * m) / 6;
    const int mt = in.y - lock.y, height = back.Bottom() - in.y;
    const float dy = static_cast<float>(lock.y + lock.height - mt - height - in.y) / 2;
    const Box face = HitBox(map, "level/in");
    std::vector<Box> buttons;
    for (int k = 0; k < 20; ++k) {
        const int ox = static_cast<int>(std::ceil(static_cast<float>(k % 7) * dx)),
                  oy = static_cast<int>(std::ceil(static_cast<float>(k / 7) * dy));
        const Box button{std::min(face.x, back.x) + ox, face.y + oy,
                         std::max(face.Right(), back.Right()) - std::min(face.x, back.x), back.Bottom() - face.y};
        EXPECT_TRUE(button.Inside(lock)) << "level " << k + 1;
        for (const Box& other : buttons) EXPECT_FALSE(button.Overlaps(other)) << "level " << k + 1;
        buttons.push_back(button);
    }
    for (const char* arrow : {"arrow_left/in", "arrow_right/in"})
        EXPECT_FALSE(HitBox(map, arrow).Overlaps(lock)) << arrow;
    // The lock's text stands over the grid.
    EXPECT_TRUE(Entry(map, "unlock_txt").Inside(lock));
}

TEST_F(ScreenPicturesTest, ThePlayersBoxesStackOnScreenClearOfTheButtons) {
    const std::string profile = "data/gui/profile";
    const Box card = HitBox(profile, "profiles/profile1");
    const Box menu = HitBox(profile, "buttons/menu/in"), next = HitBox(profile, "buttons/next/in");
    const Box title = Entry(profile, "title");
    // Four boxes 120 apart for editing, one 215 down for the first player.
    for (int offset : {0, 120, 240, 360, 215}) {
        Box box = card;
        box.y += offset;
        EXPECT_LE(box.Bottom(), 768) << offset;
        EXPECT_FALSE(box.Overlaps(menu)) << offset;
        EXPECT_FALSE(box.Overlaps(next)) << offset;
        EXPECT_TRUE(box.Inside(title)) << offset << ": the box stands off the panel";
        if (offset % 120 == 0 && offset < 360) {
            Box below = card;
            below.y += offset + 120;
            EXPECT_FALSE(box.Overlaps(below)) << offset;
        }
    }
    // Every part of a box lies on its card, a text clear of the card's
    // border.
    constexpr int kBorder = 6;
    const Box inner{card.x + kBorder, card.y + kBorder, card.width - 2 * kBorder, card.height - 2 * kBorder};
    for (const char* part : {"profiles/player_name", "profiles/empty", "profiles/type_name", "profiles/delete_profile",
                             "profiles/123_160", "profiles/done/delete_but", "profiles/done/in", "profiles/del/in"}) {
        const bool button = std::string(part).find("/in") != std::string::npos;
        EXPECT_TRUE((button ? HitBox(profile, part) : Entry(profile, part)).Inside(button ? card : inner)) << part;
    }
    // Yes (the OK faces moved onto "delete_but") and no stand apart, and the
    // delete that follows a confirmed name stands clear of the OK pressed.
    const Box ok = HitBox(profile, "profiles/done/in"), place = Entry(profile, "profiles/done/delete_but");
    const Box del = HitBox(profile, "profiles/del/in");
    Box yes = ok;
    yes.x += place.x + place.width / 2 - (ok.x + ok.width / 2);
    yes.y += place.y + place.height / 2 - (ok.y + ok.height / 2);
    EXPECT_FALSE(yes.Overlaps(del));
    EXPECT_FALSE(ok.Overlaps(del));

    // An empty player's card is see-through: the panel under the boxes is
    // a smooth face, with no shapes whose edges would show in it.
    const tools::draw::Surface face = Png(profile, "title");
    int sharpest = 0, atX = 0, atY = 0;
    for (int y = card.y - title.y; y < card.y + 360 + card.height - title.y; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(face.Data() + y * face.Stride());
        for (int x = card.x - title.x; x + 1 < card.Right() - title.x; ++x) {
            for (int shift : {0, 8, 16}) {
                const int step = std::abs(static_cast<int>((row[x] >> shift) & 0xFFu) -
                                          static_cast<int>((row[x + 1] >> shift) & 0xFFu));
                if (step > sharpest) {
                    sharpest = step;
                    atX = x;
                    atY = y;
                }
            }
        }
    }
    EXPECT_LE(sharpest, 6) << "an edge in the panel under the boxes at " << atX << ", " << atY;
}

// The shop's first visit opens the tutorial over it: the tutorial's panel
// hides the shop's title and buttons, its own buttons stand clear of them,
// and no empty plate waits for a counter that the shop's page lacks.
TEST_F(ScreenPicturesTest, TheShopsTutorialCoversTheShopsTitleAndButtons) {
    const std::string shop = "data/gui/upgrade", tutorial = "data/gui/tutorial";
    const Box title = Entry(tutorial, "title");
    const tools::draw::Surface panel = Png(tutorial, "title");
    auto covered = [&](const Box& box) {
        for (int y = box.y; y < box.Bottom(); ++y)
            for (int x = box.x; x < box.Right(); ++x)
                if (panel.AlphaAt(x - title.x, y - title.y) < 255) return false;
        return true;
    };
    const Box shopButtons[] = {HitBox(shop, "done/in"), HitBox(shop, "level/in")};
    for (const Box& button : shopButtons) {
        EXPECT_TRUE(covered(button)) << "a shop button at " << button.x << ", " << button.y << " shows";
        for (const char* own : {"buttons/back/in", "buttons/next/in"})
            EXPECT_FALSE(HitBox(tutorial, own).Overlaps(button)) << own;
    }
    // The title's letters stand inside its place, on the ribbon's band.
    const Box shopTitle = Entry(shop, "menu_title");
    Box letters = shopTitle;
    letters.x += 8;
    letters.y += 8;
    letters.width -= 16;
    letters.height -= 16;
    EXPECT_TRUE(covered(letters)) << "the shop's title shows";
    EXPECT_TRUE(Entry(tutorial, "tutor/tutor_title").Overlaps(shopTitle)) << "the two titles stack";
    int x = 0, y = 0, width = 0, height = 0;
    Png(tutorial, "tutor/levels_back").OpaqueBounds(x, y, width, height);
    EXPECT_EQ(width, 0) << "the counter's plate shows empty on the shop's page";
    for (const char* own : {"buttons/back/in", "buttons/next/in"})
        EXPECT_LE(HitBox(tutorial, own).Bottom(), 768) << own;
}

TEST_F(ScreenPicturesTest, TheShopsCarouselHoldsItsMiddleWindow) {
    const std::string shop = "data/gui/upgrade";
    const Box tale = Entry(shop, "tale"), window = Entry(shop, "icons/slide_box");
    // The spacing is a quarter of the tale, and the snaps expect 256.
    EXPECT_EQ(tale.x, 0);
    EXPECT_EQ(tale.y, 0);
    EXPECT_EQ(tale.width, 1024);
    EXPECT_GE(window.x, 90);
    EXPECT_LE(window.Right(), 934);
    EXPECT_LE(window.x, 413);
    EXPECT_GE(window.Right(), 611);
    int top = 768;
    for (const char* kind : {"time", "lightning", "chain_light", "bomb", "chain_bomb", "slot", "luck"})
        top = std::min(top, Entry(shop, std::string("icons/activ/") + kind).y);
    for (const char* kind : {"time", "lightning", "chain_light", "bomb", "chain_bomb", "slot", "luck"}) {
        const Box large = Entry(shop, std::string("icons/activ/") + kind),
                  small = Entry(shop, std::string("icons/inactive/") + kind);
        // Shown in the window from the large icons' top down: whole, and
        // the middle one no wider than the middle window.
        EXPECT_LE(large.height, window.height) << kind;
        EXPECT_LE(large.width, 611 - 413) << kind;
        EXPECT_LT(small.height, large.height) << kind;
        // Every icon is centred half a large icon below the window's top:
        // there the strip's middle line runs.
        EXPECT_NEAR(top + large.height / 2, window.y + window.height / 2, 4) << kind;
    }
    // Five level dots, 29 apart, on their plate.
    const Box plate = Entry(shop, "level/level_back");
    Box dot = Entry(shop, "level/full");
    for (int i = 0; i < 5; ++i, dot.x += 29) EXPECT_TRUE(dot.Inside(plate)) << "dot " << i;
}

TEST_F(ScreenPicturesTest, SlidersLetPressesThroughToTheBarAndTheKnobTravels) {
    const std::pair<const char*, const char*> sliders[] = {{"data/gui/options", "main_options/sound/sound_"},
                                                           {"data/gui/options", "main_options/music/music_"},
                                                           {"data/gui/ingame_menu", "ingame_menu/sound/sound_"},
                                                           {"data/gui/ingame_menu", "ingame_menu/music/music_"}};
    for (const auto& [picture, prefix] : sliders) {
        const std::string what = std::string(picture) + " " + prefix;
        const Box bar = Entry(picture, std::string(prefix) + "bar"),
                  knob = Entry(picture, std::string(prefix) + "begunok"),
                  frame = Entry(picture, std::string(prefix) + "frame"),
                  back = Entry(picture, std::string(prefix) + "back");
        // The knob's way: from half its width past the bar's start to its
        // width plus 2 before its end.
        EXPECT_GT(bar.width - knob.width - 2, bar.width / 2) << what;
        EXPECT_NEAR(knob.y + knob.height / 2, bar.y + bar.height / 2, 2) << what;
        EXPECT_TRUE(bar.Inside(frame)) << what;
        EXPECT_TRUE(bar.Inside(back)) << what;
        // The frame swallows presses; over the bar it must be clear.
        const tools::draw::Surface ring = Png(picture, std::string(prefix) + "frame");
        int blocked = 0;
        for (int y = bar.y + 2; y < bar.Bottom() - 2; ++y)
            for (int x = bar.x + bar.height; x < bar.Right() - bar.height; ++x)
                blocked += ring.AlphaAt(x - frame.x, y - frame.y) >= kHitAlpha ? 1 : 0;
        EXPECT_EQ(blocked, 0) << what;
    }
}

// The summary's row of buttons, whole after a win and without next after a
// loss, stands centred under the panel either way.
TEST_F(ScreenPicturesTest, TheSummarysButtonRowIsCentredWithAndWithoutNext) {
    const std::string start = "data/gui/start_end";
    const Box panel = Entry(start, "back");
    const std::vector<std::vector<const char*>> rows = {
        {"end/menu/menu_in", "end/restart/restart_in"},
        {"end/menu/menu_in", "end/next/next_in", "end/restart/restart_in"}};
    for (const auto& row : rows) {
        int left = panel.Right(), right = panel.x;
        for (const char* button : row) {
            const Box face = HitBox(start, button);
            left = std::min(left, face.x);
            right = std::max(right, face.Right());
        }
        EXPECT_NEAR(left + right, 2 * panel.x + panel.width, 4)
            << row.size() << " buttons from " << left << " to " << right;
    }
}

TEST_F(ScreenPicturesTest, QuestCellsHoldTheirIconsAboveTheirCounts) {
    const std::string start = "data/gui/start_end";
    const Box quests = Entry(start, "start/quests"), goals = Entry(start, "end/goals");
    // The summary places its cells over the start's x range.
    EXPECT_EQ(goals.x, quests.x);
    EXPECT_EQ(goals.width, quests.width);
    for (const char* name : {"start/cell", "end/cells"}) {
        const Box cell = Entry(start, name);
        const Box well = std::string(name) == "start/cell" ? quests : goals;
        // The three resting places: a quarter, the middle, three quarters;
        // the entering one: the right end.
        for (int x : {well.x + well.width / 4 - cell.width / 2, well.x + (well.width - cell.width) / 2,
                      well.x + 3 * well.width / 4 - cell.width / 2, well.x + well.width - cell.width}) {
            Box placed = cell;
            placed.x = x;
            EXPECT_TRUE(placed.Inside(well)) << name << " at " << x;
        }
        // Each quest icon, placed in the cell at its own position, stays
        // inside it and above the count, which the cell writes at three
        // quarters of its height in the 32 font.
        const int countTop = cell.height * 3 / 4 - 16;
        for (const char* icon : {"any_chips", "red_chip", "blue_chip", "green_chip", "yellow_chip", "any_figures",
                                 "g_figure", "line_figure", "z_figure", "bomb_figure", "any_bonus", "bomb", "lightning",
                                 "chain_bomb", "chain_light", "scores", "slot"}) {
            const Box hit = HitBox("data/gui/quest_icons", std::string("quest_icon/") + icon);
            EXPECT_TRUE(hit.Inside(Box{0, 0, cell.width, cell.height})) << name << " " << icon;
            EXPECT_LE(hit.Bottom(), countTop) << name << " " << icon;
            EXPECT_NEAR(hit.x + hit.width / 2, cell.width / 2, 3) << name << " " << icon;
        }
    }
    // The done sign sits in the summary cell's lower right corner, under
    // the count's line.
    const Box cell = Entry(start, "end/cells"), sign = HitBox(start, "end/complete");
    EXPECT_LE(sign.width, cell.width / 2);
    EXPECT_GE(cell.height - sign.height, cell.height * 3 / 4 - 4);
}

// A screen picture missing an entry fails the data check, with the picture
// and the entry named.
// Backdrops show no seams: a canopy that reaches its picture's top edge
// starts at the screen's top (else it ends in a straight line in the sky),
// and the landscapes' pictures run to their right edge wherever they are
// opaque just before it (else the layer behind shows through): a sloping
// silhouette may leave a few rows open, a cut-off edge leaves many.
// The dialogs that open over the main menu (the players, a level's start,
// the options, the exit question) leave its logo in view: no pixel of their pictures lies on a
// pixel of the logo or of its twinkles, which stay on the screen.
TEST_F(ScreenPicturesTest, DialogsOverTheMainMenuLeaveItsLogoInView) {
    const Box screen{0, 0, 1024, 768};
    const std::string menu = "data/gui/main_menu";
    std::vector<bool> logo(static_cast<std::size_t>(screen.width * screen.height), false);
    for (const char* name : {"logo", "spell_1", "spell_2"}) {
        const Box at = Entry(menu, name);
        EXPECT_TRUE(HitBox(menu, name).Inside(screen)) << name << " leaves the screen";
        const tools::draw::Surface png = Png(menu, name);
        for (int y = 0; y < png.Height(); ++y) {
            for (int x = 0; x < png.Width(); ++x) {
                const int sx = at.x + x, sy = at.y + y;
                if (png.AlphaAt(x, y) >= kHitAlpha && sx >= 0 && sx < screen.width && sy >= 0 && sy < screen.height)
                    logo[static_cast<std::size_t>(sy * screen.width + sx)] = true;
            }
        }
    }
    ASSERT_NE(std::count(logo.begin(), logo.end(), true), 0);
    for (const char* picture : {"data/gui/profile", "data/gui/start_end", "data/gui/options", "data/gui/dialog"}) {
        ASSERT_TRUE(Info(picture, "title")) << picture;
        file::ImageContainer* container = pictures[picture].get();
        for (int i = 0; i < container->GetImageCount(); ++i) {
            const base::ImageInfo* entry = container->GetImageInfoAt(i);
            const std::string name = Narrow(entry->name);
            const tools::draw::Surface png = Png(picture, name);
            int on = 0, firstX = 0, firstY = 0;
            for (int y = 0; y < png.Height(); ++y) {
                for (int x = 0; x < png.Width(); ++x) {
                    const int sx = entry->rect.x + x, sy = entry->rect.y + y;
                    if (png.AlphaAt(x, y) < kHitAlpha || sx < 0 || sx >= screen.width || sy < 0 || sy >= screen.height)
                        continue;
                    if (!logo[static_cast<std::size_t>(sy * screen.width + sx)]) continue;
                    if (on++ == 0) {
                        firstX = sx;
                        firstY = sy;
                    }
                }
            }
            EXPECT_EQ(on, 0) << picture << " " << name << " lies on the logo at " << on << " pixels, the first at ("
                             << firstX << ", " << firstY << ")";
        }
    }
}

TEST_F(ScreenPicturesTest, BackdropsEndOnlyAtTheScreensEdges) {
    for (const char* name : {"middle/trees1", "middle/trees2"}) {
        const Box trees = Entry("data/gui/main_menu", name);
        const tools::draw::Surface crowns = Png("data/gui/main_menu", name);
        int topRow = 0;
        for (int x = 0; x < crowns.Width(); ++x) topRow += crowns.AlphaAt(x, 0) > 200 ? 1 : 0;
        EXPECT_GT(topRow, 0) << name << ": the canopy reaches the picture's top edge";
        EXPECT_EQ(trees.y, 0) << name << ": the tree's top edge lies below the screen's top";
    }

    std::vector<std::string> landscapes = {game + "data/gui/main_menu/back/ground.dds"};
    for (int cluster = 1; cluster <= 8; ++cluster) {
        for (const char* layer : {"back", "front"})
            landscapes.push_back(game + "data/scene/images/bg" + std::to_string(cluster) + "_" + layer + ".png");
    }
    for (const std::string& path : landscapes) {
        const tools::draw::Surface png = tools::draw::Surface::FromFile(path);
        ASSERT_GT(png.Width(), 4) << path;
        int open = 0, firstOpen = -1;
        for (int y = 0; y < png.Height(); ++y) {
            if (png.AlphaAt(png.Width() - 4, y) < 250 || png.AlphaAt(png.Width() - 1, y) >= 128) continue;
            if (firstOpen < 0) firstOpen = y;
            ++open;
        }
        EXPECT_LE(open, 4) << path << ": the last columns are open in " << open << " rows from row " << firstOpen;
    }
}

// The main menu's beams of light cover a few percent of the screen and its
// two trees stand at the sides: each is written as the rectangle that shows,
// so the game reads and fills no more.
TEST_F(ScreenPicturesTest, TheMenusMostlyClearLayersAreWrittenAsTheirVisiblePart) {
    for (const char* name : {"middle/light1", "middle/light2", "middle/trees1", "middle/trees2"}) {
        const tools::draw::Surface png = Png("data/gui/main_menu", name);
        ASSERT_FALSE(png.Empty()) << name;
        int x = 0, y = 0, width = 0, height = 0;
        png.OpaqueBounds(x, y, width, height);
        EXPECT_EQ(x, 0) << name;
        EXPECT_EQ(y, 0) << name;
        EXPECT_EQ(width, png.Width()) << name << " has clear columns at its right";
        EXPECT_EQ(height, png.Height()) << name << " has clear rows at its bottom";
        const Box entry = Entry("data/gui/main_menu", name);
        EXPECT_EQ(entry.width, png.Width()) << name;
        EXPECT_EQ(entry.height, png.Height()) << name;
    }
    // Side by side with a gap, the two trees draw as one picture of both
    // would, and together they keep under 60% of the screen's width.
    const Box left = Entry("data/gui/main_menu", "middle/trees1");
    const Box right = Entry("data/gui/main_menu", "middle/trees2");
    EXPECT_LT(left.Right(), right.x) << "the trees overlap";
    EXPECT_LT((left.width + right.width) * 10, 1366 * 6);
}

TEST_F(ScreenPicturesTest, TheDataCheckReportsAMissingScreenEntry) {
    const std::pair<const char*, const char*> cases[] = {{"gui/start_end", "start/upgrades/sh"},
                                                         {"gui/tutorial", "tutor/tutor_pics/pic10"},
                                                         {"gui/upgrade", "icons/activ/luck"},
                                                         {"gui/level_select", "level/star3"},
                                                         {"gui/profile", "profiles/done/delete_but"},
                                                         {"gui/options", "main_options/fullscreen/nonsel"},
                                                         {"gui/ingame_menu", "ingame_menu/music/music_begunok"},
                                                         {"gui/main_menu", "spell_2"}};
    support::TempFolder copy;
    std::filesystem::copy(game + "data", copy.Path() + "data", std::filesystem::copy_options::recursive);
    for (const auto& [picture, entry] : cases) {
        const std::string layers = copy.Path() + "data/" + picture + "/layers.xml";
        std::string xml = support::ReadFileBytes(layers);
        const std::size_t at = xml.find(std::string("name=\"") + entry + "\"");
        ASSERT_NE(at, std::string::npos) << picture << " " << entry;
        const std::size_t begin = xml.rfind('<', at), end = xml.find("/>", at) + 2;
        xml.erase(begin, end - begin);
        support::WriteFileBytes(layers, xml);
    }
    support::ScopedCurrentFolder inCopy(copy.Path());
    tools::RequiredData required;
    required.pictures = tools::GetRequiredData().pictures;
    const tools::DataCheckReport report = tools::CheckDataSet(required);
    for (const auto& [picture, entry] : cases) {
        EXPECT_TRUE(std::any_of(report.problems.begin(), report.problems.end(),
                                [&](const std::string& problem) {
                                    return problem.find(std::string("data/") + picture) != std::string::npos &&
                                           problem.find(entry) != std::string::npos &&
                                           problem.find("missing") != std::string::npos;
                                }))
            << picture << " " << entry;
    }
    EXPECT_EQ(report.problems.size(), sizeof(cases) / sizeof(cases[0]));
}

}  // namespace
