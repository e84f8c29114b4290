// Every screen of the built data set composed the way its screen places its
// pictures and texts: each entry at its position in the design space, the
// dialogs over the dimmed menu, captions and texts from the language file
// in the game's fonts (the longest text of each place, so the worst fit
// shows). Each screen is drawn through the OpenGL renderer and saved as
// look/render_gl_screen_<name>.png; all of them together, at half size, as
// look/render_gl_screens.png, for a person to judge the look.
//
// The test proves what a person would notice first on a screen: no button
// takes clicks outside 1024 x 768, and no two buttons overlap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Lang/Lang.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Math/Rect.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Screens/app/ProductInfo.h"
#include "support/GameGLFixture.h"
#include "support/ImageFiles.h"
#include "tools/ScreenTexts.h"
#include "tools/databuild/Surface.h"

namespace {

using gametest::kScreenHeight;
using gametest::kScreenWidth;
using screentexts::Place;
using screentexts::TextPlace;

// One thing to draw: a layer, clipped to a rectangle when it has one, or a
// dimming of the whole screen.
struct Step {
    // Owned by the step, so clearing steps deletes every layer. A dim step leaves it null, and
    // Shoot checks dim before it dereferences the layer.
    std::unique_ptr<layer::Layer> layer;
    // Set only by Clip, which marks the most recently pushed step; Shoot turns the scissor on just
    // for that step and off right after it.
    bool clip = false;
    // In design-space pixels, handed to the graphics scissor as is.
    math::Rect clipRect{0, 0, 0, 0};
    // A dim step has no layer. It tints everything pushed before it, so only steps pushed later
    // appear undimmed.
    bool dim = false;
};

// Screens are built by pushing steps and clickable rectangles; Shoot draws, saves and judges them
// and then empties both lists. The picture cache and the sheet of frames outlive each screen, and
// WriteSheet reads the sheet at the end.
class ScreensSheetGLTest : public gametest::GameGLTest {
protected:
    void SetUp() override {
        // The base fixture goes first; if it fails fatally, SetUp stops here before the language
        // file is loaded.
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        // Every lang::GetString call below reads from this file, so it has to be loaded before any
        // text is resolved.
        lang::Lang::Instance()->Load(L"data/en_lang.xml");
    }
    void TearDown() override {
        // Layers go before the containers their images were created from, and both go before the
        // language and the base fixture's teardown.
        steps.clear();
        pictures.clear();
        lang::Lang::Instance()->Unload();
        GameGLTest::TearDown();
    }

    // Caches containers by path. operator[] inserts an empty pointer on the first ask; a failed
    // open leaves it empty, so a later call tries the open again and records another failure.
    file::ImageContainer* Picture(const std::string& path) {
        auto& picture = pictures[path];
        if (!picture) {
            // The path is widened one char at a time, which is correct only for plain ASCII paths.
            picture.reset(file::FileManager::Instance()->OpenImageContainer(std::wstring(path.begin(), path.end())));
            EXPECT_TRUE(picture) << path;
        }
        return picture.get();
    }

    // Returns null when either the container or the entry is missing; the failure is recorded and
    // the test goes on.
    const base::ImageInfo* Entry(const std::string& path, const std::string& name) {
        file::ImageContainer* picture = Picture(path);
        const base::ImageInfo* info = picture ? picture->GetImageInfo(std::wstring(name.begin(), name.end())) : nullptr;
        EXPECT_TRUE(info) << path << " " << name;
        return info;
    }

    // Gives the entry's design-space rectangle, or an all-zero one when the entry is missing, so
    // the layout arithmetic that follows still runs.
    screentexts::Rect RectOf(const std::string& path, const std::string& name) {
        const base::ImageInfo* info = Entry(path, name);
        return info ? screentexts::Rect{info->rect.x, info->rect.y, info->rect.width, info->rect.height}
                    : screentexts::Rect{};
    }

    // The entry's picture at its place, moved by (dx, dy).
    layer::ImageLayer* Image(const std::string& path, const std::string& name, float opacity = 1.0f, int dx = 0,
                             int dy = 0) {
        // A missing entry or a failed image yields null with nothing pushed; most callers ignore
        // the result.
        const base::ImageInfo* info = Entry(path, name);
        if (!info) return nullptr;
        render::Image* image = nullptr;
        EXPECT_EQ(render.CreateImage(info->name, Picture(path), image, nullptr), QN_OK) << path << " " << name;
        if (!image) return nullptr;
        // Positioned at the entry's top-left corner plus the offset; the step order decides
        // stacking, so later calls draw on top.
        auto* layer = new layer::ImageLayer();
        layer->SetImage(image, true);
        layer->SetPosition(
            math::Vector3{static_cast<float>(info->rect.x + dx), static_cast<float>(info->rect.y + dy), 0});
        layer->SetOpacity(opacity);
        steps.push_back({std::unique_ptr<layer::Layer>(layer)});
        return layer;
    }

    // Precondition: at least one step has been pushed, and the step to bound must be the last one
    // pushed.
    void Clip(float x, float y, float width, float height) {
        steps.back().clip = true;
        steps.back().clipRect = math::Rect{x, y, width, height};
    }

    // Only marks the step; Shoot draws the tint, because the tint needs the graphics object that
    // exists only inside the frame.
    void Dim() {
        Step step;
        step.dim = true;
        steps.push_back(std::move(step));
    }

    // A button at rest: its shadow and its face; hovered: the hover face
    // over the rest face.
    void Button(const std::string& path, const std::string& prefix, bool hover = false, int dx = 0, int dy = 0,
                const char* in = "in", const char* ac = "ac", const char* sh = "sh") {
        // Shadow first, then the rest face, then the hover face on top.
        Image(path, prefix + "/" + sh, 1.0f, dx, dy);
        Image(path, prefix + "/" + in, 1.0f, dx, dy);
        if (hover) Image(path, prefix + "/" + ac, 1.0f, dx, dy);
        // Clicks are judged from the rest face, whether or not the button is hovered. The label is
        // path plus prefix, which keeps messages from Judge apart.
        buttons.push_back({path + " " + prefix, HitRect(path, prefix + "/" + in, dx, dy)});
    }

    // The pixels of the entry that take clicks (alpha 50 and more), moved
    // by (dx, dy).
    screentexts::Rect HitRect(const std::string& path, const std::string& name, int dx, int dy) {
        // The entry rectangle gives the place; the PNG file beside the data gives the pixels.
        const screentexts::Rect entry = RectOf(path, name);
        const tools::draw::Surface png = tools::draw::Surface::FromPicture(game + path + "/" + name);
        // The starting values are outside any pixel so the first opaque pixel sets all four
        // bounds. If no pixel reaches alpha 50, right stays -1, the next expectation fails, and
        // the rectangle comes out with a negative width.
        int left = png.Width(), top = png.Height(), right = -1, bottom = -1;
        for (int y = 0; y < png.Height(); ++y) {
            for (int x = 0; x < png.Width(); ++x) {
                if (png.AlphaAt(x, y) < 50) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        EXPECT_GE(right, 0) << path << " " << name << " takes no clicks";
        // For example, opaque pixels spanning x 5..94 and y 2..37 in an entry at (300, 200) give
        // {305, 202, 90, 36}.
        return {entry.x + dx + left, entry.y + dy + top, right - left + 1, bottom - top + 1};
    }

    layer::TextLayer* TextLayer(const std::wstring& text, int font) {
        // Size 24 maps to the small font, 32 to the medium, and any other size, 42 here, to the
        // large.
        const game::GameFont which = font == 24 ? game::FONT_SMALL : font == 32 ? game::FONT_MEDIUM : game::FONT_LARGE;
        auto* layer = new layer::TextLayer(game::PublishedFont(which), text);
        steps.push_back({std::unique_ptr<layer::Layer>(layer)});
        return layer;
    }

    static std::wstring Resolve(const screentexts::Text& text) {
        // The key is looked up in the GUI section and the sample is appended; an empty key gives
        // the sample alone.
        return (text.key.empty() ? std::wstring() : lang::GetString(L"GUI", text.key)) + text.sample;
    }

    // The text of the place that comes out widest, or the given one; moved
    // by (dx, dy) as a box of the picture is.
    void Text(const std::string& path, const std::string& entry, int font, const std::wstring* given = nullptr,
              int dx = 0, int dy = 0) {
        // Uses the first place that matches picture, entry and font; its return skips any later
        // matches.
        for (const TextPlace& place : screentexts::AllTextPlaces()) {
            if (place.picture != path || place.entry != entry || place.font != font) continue;
            std::wstring text = given ? *given : std::wstring();
            // Each candidate is measured in the place's font. With strict greater-than, ties keep
            // the earlier text; a given text skips measuring.
            if (!given) {
                float widest = -1;
                for (const screentexts::Text& candidate : place.texts) {
                    layer::TextLayer probe(game::PublishedFont(font == 24   ? game::FONT_SMALL
                                                               : font == 32 ? game::FONT_MEDIUM
                                                                            : game::FONT_LARGE),
                                           Resolve(candidate));
                    probe.UpdateContentBounds();
                    const float width = probe.GetContentBox().max.x - probe.GetContentBox().min.x;
                    if (width > widest) {
                        widest = width;
                        text = Resolve(candidate);
                    }
                }
            }
            screentexts::Rect rect = RectOf(path, entry);
            // centreOn and wrapOn name other entries of the same picture; without them the text's
            // own entry serves.
            screentexts::Rect centre = place.centreOn ? RectOf(path, place.centreOn) : rect;
            // Only the width is taken for wrapping, so the offset below does not touch it.
            const int wrap = place.wrapOn ? RectOf(path, place.wrapOn).width : rect.width;
            rect.x += dx;
            rect.y += dy;
            centre.x += dx;
            centre.y += dy;
            // The layer is pushed by TextLayer and then laid out by screentexts::Lay from the
            // place's rules.
            screentexts::Lay(*TextLayer(text, font), place, rect, centre, wrap);
            return;
        }
        // Without a matching place nothing is drawn, and the screen is still shot.
        ADD_FAILURE() << "no text place " << path << " " << entry << " " << font;
    }

    // Draws the steps, saves the screen and adds it to the sheet.
    void Shoot(const std::string& name) {
        // Steps draw in push order inside one frame; the lambda captures the fixture's steps by
        // reference.
        Frame(0xFF000000u, [&] {
            render::Graphics graphics(&render);
            for (Step& step : steps) {
                if (step.dim) {
                    // A half-transparent dark tint over the full 1024 x 768 design space.
                    graphics.SetColor(math::Color{0.0f, 0.03f, 0.12f, 0.5f});
                    graphics.DrawRect(0, 0, kScreenWidth, kScreenHeight);
                    continue;
                }
                if (step.clip) graphics.SetScissor(true, step.clipRect);
                EXPECT_EQ(step.layer->Draw(&graphics), QN_OK);
                // Turning the scissor off at once keeps a clip from reaching the steps after it.
                if (step.clip) graphics.SetScissor(false, math::Rect{0, 0, 0, 0});
            }
        });
        // Shot names the saved file "screen_" plus the name, and the returned pixels are kept for
        // the sheet.
        const std::vector<uint32_t> frame = Shot("screen_" + name);
        sheet.push_back({name, frame});
        // Judge must run before buttons is cleared, since it reads this screen's list.
        Judge(name);
        // Clearing the lists lets the next screen start empty while the cached pictures stay.
        steps.clear();
        buttons.clear();
    }

    // What a person would notice first.
    void Judge(const std::string& name) {
        // Each button must lie inside the screen, and each pair is compared once because j runs
        // below i.
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const Clickable& a = buttons[i];
            EXPECT_GE(a.rect.x, 0) << name << ": " << a.what;
            EXPECT_GE(a.rect.y, 0) << name << ": " << a.what;
            EXPECT_LE(a.rect.x + a.rect.width, kScreenWidth) << name << ": " << a.what;
            EXPECT_LE(a.rect.y + a.rect.height, kScreenHeight) << name << ": " << a.what;
            for (std::size_t j = 0; j < i; ++j) {
                const Clickable& b = buttons[j];
                // Touching edges count as apart: a button ending at x 150 and one starting at 150
                // pass.
                const bool apart = a.rect.x + a.rect.width <= b.rect.x || b.rect.x + b.rect.width <= a.rect.x ||
                                   a.rect.y + a.rect.height <= b.rect.y || b.rect.y + b.rect.height <= a.rect.y;
                EXPECT_TRUE(apart) << name << ": " << a.what << " overlaps " << b.what;
            }
        }
    }

    // The main menu's backdrop, behind every dialog: its controls fade out
    // while a dialog is open.
    void MenuBackdrop() {
        // The same layers the main menu draws, without its buttons and texts, then a tint so the
        // dialog pushed afterwards sits above it.
        const std::string menu = "data/gui/main_menu";
        for (const char* name : {"back/back", "back/ground", "middle/bushes", "middle/light1", "middle/light2",
                                 "middle/trees1", "middle/trees2", "logo", "spell_2", "spell_1"})
            Image(menu, name);
        Dim();
    }

    // A quest cell's count, where the cell puts it: at (w / 2, h * 3 / 4).
    void QuestCount(const std::wstring& count, int cellX, const screentexts::Rect& cell) {
        // Size 32 selects the medium font.
        layer::TextLayer* text = TextLayer(count, 32);
        text->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
        text->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
        text->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
        // For example, cellX 200 and a 120 x 160 cell at y 300 put the count's centre at (260,
        // 420).
        text->SetPosition(math::Vector3{static_cast<float>(cellX + cell.width / 2),
                                        static_cast<float>(cell.y + cell.height * 3 / 4), 0});
        text->SnapToPixel();
    }

    // The map's 20 buttons as the map lays them out from the lock's
    // rectangle and the sample button: levels before open are done with
    // the stars given, the one at open is open without stars, the rest
    // locked.
    void LevelGrid(int open, const std::vector<int>& stars) {
        const std::string map = "data/gui/level_select";
        const screentexts::Rect lock = RectOf(map, "lock_back"), in = RectOf(map, "level/in"),
                                back = RectOf(map, "level/star_back");
        // cx and cy are the centre of the sample button, which is column 0 of row 0.
        const int cx = in.x + in.width / 2, cy = in.y + in.height / 2;
        const int m = cx - lock.x;
        // m is the lock's left margin up to the first centre. The seven column centres then run
        // from lock.x + m to the lock's right edge minus m. Lock {100, 150, 840, 480} with the
        // face at x 130 and width 100 gives cx 180, m 80 and dx 113.33, and column 3 is moved by
        // ceil(340) = 340.
        const float dx = static_cast<float>(lock.width - 2 * m) / 6;
        const int mt = in.y - lock.y;
        const int h = back.y + back.height - in.y;
        // Three rows (k / 7 gives 0, 1 or 2), spaced so the third row's button and star back end
        // mt above the lock's bottom, the same margin as at the top.
        const float dy = static_cast<float>(lock.y + lock.height - mt - h - in.y) / 2;
        for (int k = 0; k < 20; ++k) {
            // Offsets are rounded up with ceil; k runs 0..19, so the rows hold 7, 7 and 6 buttons.
            const int ox = static_cast<int>(std::ceil(static_cast<float>(k % 7) * dx)),
                      oy = static_cast<int>(std::ceil(static_cast<float>(k / 7) * dy));
            // Passing -1 for open locks all 20 buttons; 6 makes 0..5 done, 6 open and 7..19
            // locked.
            const bool locked = k > open;
            Image(map, "level/sh", 1.0f, ox, oy);
            Image(map, locked ? "level/locked" : "level/in", 1.0f, ox, oy);
            // The second button shows the hover face, but only when it is not locked.
            if (k == 1 && !locked) Image(map, "level/ac", 1.0f, ox, oy);
            if (locked) Image(map, "level/lock", 1.0f, ox, oy);
            // The keys run LevelSelectLevel1 to LevelSelectLevel20; size 42 selects the large
            // font.
            const std::wstring number = lang::GetString(L"GUI", L"LevelSelectLevel" + std::to_wstring(k + 1));
            layer::TextLayer* text = TextLayer(number, 42);
            text->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
            text->GetLayout().letterSpacing = 2.0f;
            text->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
            text->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
            text->SetPosition(math::Vector3{static_cast<float>(cx + ox), static_cast<float>(cy + oy), 0});
            text->SnapToPixel();
            Image(map, "level/star_back", 1.0f, ox, oy);
            // Stars count only for done levels that are inside the list. With open 6 and {3, 3, 2,
            // 3, 1, 2}, the third button draws star1 and star2.
            const int earned = k < open && k < static_cast<int>(stars.size()) ? stars[static_cast<std::size_t>(k)] : 0;
            for (int s = 1; s <= earned; ++s) Image(map, "level/star" + std::to_string(s), 1.0f, ox, oy);
        }
    }

    // A slider at the value: the back, the bar shown up to the knob, the
    // frame and the knob, placed as the slider places them.
    void Slider(const std::string& path, const std::string& prefix, float value) {
        const screentexts::Rect bar = RectOf(path, prefix + "bar"), knob = RectOf(path, prefix + "begunok");
        // The knob's centre travels from the bar's left plus half a knob to 2 pixels short of the
        // same span at the right. Bar x 300 wide 400 with a knob 30 wide gives lowest 315, highest
        // 683, and at 0.8 x is 609.4.
        const int half = knob.width / 2;
        const float lowest = static_cast<float>(half + bar.x),
                    highest = lowest + static_cast<float>(bar.width - knob.width - 2);
        const float x = lowest + (highest - lowest) * value;
        Image(path, prefix + "back");
        Image(path, prefix + "bar");
        // Clips the bar, the step just pushed, to end at the knob's centre; in the example the bar
        // is 309.4 wide.
        Clip(static_cast<float>(bar.x), static_cast<float>(bar.y), x - static_cast<float>(bar.x),
             static_cast<float>(bar.height));
        Image(path, prefix + "frame");
        // The knob's holder stands at entry x + w / 2 - 2 for the knob's
        // entry place; its picture at 2 - w / 2 in it.
        Image(path, prefix + "begunok", 1.0f, static_cast<int>(x) - (knob.x + knob.width / 2 - 2), 0);
    }

    // The window switch's two lines, as the options put them.
    void SwitchLabels(const std::string& path) {
        const screentexts::Rect face = RectOf(path, "main_options/window/in");
        // h is one small line less 2. The first line's top sits 0.8 h (17.6) above the face's
        // centre and the second 0.2 h (4.4) below it.
        const float h = 24 - 2;
        const float cx = static_cast<float>(face.x + face.width / 2), cy = static_cast<float>(face.y + face.height / 2);
        const std::wstring keys[2] = {L"OptionsWindowMain", L"OptionsWindowAdd"};
        for (int i = 0; i < 2; ++i) {
            layer::TextLayer* text = TextLayer(lang::GetString(L"GUI", keys[i]), 24);
            text->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
            text->GetLayout().letterSpacing = 2.0f;
            text->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
            text->SetVerticalAnchor(render::TEXT_ANCHOR_TOP);
            text->SetPosition(math::Vector3{cx, cy + (i == 0 ? -0.8f * h : 0.2f * h), 0});
            // The second line is drawn at 0.6 scale.
            if (i == 1) text->SetScale(math::Vector3{0.6f, 0.6f, 1.0f});
            text->SnapToPixel();
        }
    }

    void WriteSheet() {
        // Two screens a row, each at half size.
        const int cellW = kScreenWidth / 2, cellH = kScreenHeight / 2, gap = 8;
        // Rows are rounded up, so an odd screen count leaves the last row's right cell empty.
        const int rows = static_cast<int>((sheet.size() + 1) / 2);
        // With 13 screens: 7 rows, a width of 2 * 512 + 24 = 1048 and a height of 7 * 392 + 8 =
        // 2752.
        const int width = 2 * cellW + 3 * gap, height = rows * (cellH + gap) + gap;
        std::vector<uint32_t> pixels(static_cast<std::size_t>(width * height), 0xFF2A3140u);
        for (std::size_t i = 0; i < sheet.size(); ++i) {
            const int left = gap + static_cast<int>(i % 2) * (cellW + gap),
                      top = gap + static_cast<int>(i / 2) * (cellH + gap);
            const std::vector<uint32_t>& frame = sheet[i].frame;
            for (int y = 0; y < cellH; ++y) {
                for (int x = 0; x < cellW; ++x) {
                    int sum[4] = {0, 0, 0, 0};
                    for (int k = 0; k < 4; ++k) {
                        // Each output pixel averages a 2 x 2 block, one byte channel at a time; At
                        // reads the frame pixel at (x, y).
                        const uint32_t p = At(frame, 2 * x + k % 2, 2 * y + k / 2);
                        for (int c = 0; c < 4; ++c) sum[c] += static_cast<int>((p >> (8 * c)) & 0xFF);
                    }
                    uint32_t out = 0;
                    // Adding 2 rounds to nearest: channel values 10, 11, 12 and 13 sum to 46, and
                    // (46 + 2) / 4 is 12.
                    for (int c = 0; c < 4; ++c) out |= static_cast<uint32_t>((sum[c] + 2) / 4) << (8 * c);
                    // The top byte is forced to 0xFF whatever the average gave.
                    pixels[static_cast<std::size_t>((top + y) * width + left + x)] = out | 0xFF000000u;
                }
            }
        }
        // Resolved through /proc/self/exe, which exists on Linux: the folder look sits beside the
        // directory that holds the executable.
        const std::filesystem::path folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "look";
        std::filesystem::create_directories(folder);
        std::ofstream file(folder / "render_gl_screens.png", std::ios::binary);
        const std::string png = support::PngBytes(width, height, pixels);
        file.write(png.data(), static_cast<std::streamsize>(png.size()));
        // Only the stream's state is checked; the PNG bytes themselves are not read back.
        EXPECT_TRUE(file.good());
    }

    // A button's label for messages and its click rectangle in screen pixels, as Judge checks it.
    struct Clickable {
        std::string what;
        screentexts::Rect rect;
    };
    // A shot screen's name and its full-size frame pixels, which WriteSheet reads.
    struct Sheet {
        std::string name;
        std::vector<uint32_t> frame;
    };
    // Keyed by data path; the containers stay alive until TearDown.
    std::map<std::string, std::unique_ptr<file::ImageContainer>> pictures;
    // Draw order of the current screen, from bottom to top.
    std::vector<Step> steps;
    // Clickables of the current screen only; Shoot empties the list after Judge.
    std::vector<Clickable> buttons;
    // Fills across the whole test, one entry per Shoot, in order.
    std::vector<Sheet> sheet;
};

// All screens are built one after another in a single test, each ending with Shoot; the sheet is
// written once at the end.
TEST_F(ScreensSheetGLTest, EveryScreenComposedAtItsDesignPositions) {
    const std::string menu = "data/gui/main_menu";
    for (const char* name : {"back/back", "back/ground", "middle/bushes", "middle/light1", "middle/light2",
                             "middle/trees1", "middle/trees2"})
        Image(menu, name);
    // The play button is the hovered one; its label uses the large font.
    Button(menu, "buttons/play", true);
    Text(menu, "buttons/play/in", 42);
    Button(menu, "buttons/profile");
    Text(menu, "buttons/profile/in", 24);
    Image(menu, "buttons/name");
    const std::wstring guest = lang::GetString(L"GUI", L"Guest");
    // The name box shows the guest name in place of the place's own samples.
    Text(menu, "buttons/player_name", 24, &guest);
    Button(menu, "buttons/options");
    Text(menu, "buttons/options/in", 32);
    Button(menu, "buttons/exit");
    Text(menu, "buttons/exit/in", 32);
    Image(menu, "logo");
    {
        // The line the game shows, from the copyright file beside the data.
        layer::TextLayer* copyright = TextLayer(ProductInfo().GetCopyright(), 24);
        copyright->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
        copyright->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
        copyright->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
        // Centred horizontally at 512, 20 pixels above the bottom, drawn at half scale.
        copyright->SetPosition(math::Vector3{512, 748, 0});
        copyright->SetScale(math::Vector3{0.5f, 0.5f, 1.0f});
    }
    // The two spell pictures come last, so they cover everything pushed before them.
    Image(menu, "spell_2");
    Image(menu, "spell_1");
    Shoot("main_menu");

    // The level start of level 26 (2-6) with three quests.
    const std::string start = "data/gui/start_end";
    const screentexts::Rect quests = RectOf(start, "start/quests"), cell = RectOf(start, "start/cell");
    // Where the three cells come to rest: a quarter, the middle, three quarters.
    const int restX[3] = {quests.x + quests.width / 4 - cell.width / 2, quests.x + (quests.width - cell.width) / 2,
                          quests.x + 3 * quests.width / 4 - cell.width / 2};
    MenuBackdrop();
    for (const char* name : {"back", "title", "start/tale", "start/quests"}) Image(start, name);
    const std::wstring level = lang::GetString(L"GUI", L"LevelTitle") + L" 2-6";
    Text(start, "start/title_txt", 42, &level);
    const std::wstring description = lang::GetString(L"GUI", L"Level_2_6_Description");
    Text(start, "start/level_txt", 32, &description);
    Text(start, "start/level_quest", 32);
    const char* const icons[3] = {"quest_icon/red_chip", "quest_icon/line_figure", "quest_icon/bomb"};
    const std::wstring counts[3] = {L"25", L"3", L"2"};
    for (int i = 0; i < 3; ++i) {
        // dx moves the cell from its entry place to its rest place.
        const int dx = restX[i] - cell.x;
        Image(start, "start/cell", 1.0f, dx);
        // The icon is moved by the rest corner itself, added to its own entry's position in the
        // icons picture.
        Image("data/gui/quest_icons", icons[i], 1.0f, restX[i], cell.y);
        QuestCount(counts[i], restX[i], cell);
    }
    Button(start, "start/menu");
    Button(start, "start/done", true);
    Button(start, "start/upgrades");
    // This label is keyed by the button's prefix, not by its face entry.
    Text(start, "start/upgrades", 32);
    Shoot("level_start");

    // The summary of a won level: two quests done, two and a half stars.
    MenuBackdrop();
    for (const char* name : {"back", "title", "end/stars", "end/score", "end/gems", "end/goals"}) Image(start, name);
    const std::wstring won = lang::GetString(L"GUI", L"WinnerTitle");
    Text(start, "start/title_txt", 42, &won);
    Text(start, "end/gems_txt", 24);
    const std::wstring earned = L"15", score = L"12450";
    Text(start, "end/gems_count", 24, &earned);
    Text(start, "end/score_txt", 24);
    Text(start, "end/score_count", 24, &score);
    Text(start, "end/quests_competed", 24);
    const screentexts::Rect cells = RectOf(start, "end/cells");
    const screentexts::Rect sign = RectOf(start, "end/complete");
    for (int i = 0; i < 3; ++i) {
        Image(start, "end/cells", 1.0f, restX[i] - cells.x);
        Image("data/gui/quest_icons", icons[i], 1.0f, restX[i], cells.y);
        // The third quest shows 1 of its 2, so it gets no done sign.
        QuestCount(i == 2 ? L"1" : counts[i], restX[i], cells);
        // The done sign stands in the cell's lower right corner.
        if (i < 2)
            Image(start, "end/complete", 1.0f, restX[i] + cells.width - sign.width - sign.x,
                  cells.y + cells.height - sign.height - sign.y);
    }
    for (int n = 1; n <= 3; ++n) {
        const std::string prefix = "end/star" + std::to_string(n) + "/";
        Image(start, prefix + "in");
        const screentexts::Rect star = RectOf(start, prefix + "ac");
        Image(start, prefix + "ac");
        // The fill rises from the bottom: the third star half full.
        if (n == 3)
            Clip(static_cast<float>(star.x), static_cast<float>(star.y + star.height / 2),
                 static_cast<float>(star.width), static_cast<float>(star.height / 2));
    }
    // These buttons name their faces menu_in, menu_ac and menu_sh rather than in, ac and sh.
    Button(start, "end/menu", false, 0, 0, "menu_in", "menu_ac", "menu_sh");
    Button(start, "end/restart", false, 0, 0, "restart_in", "restart_ac", "restart_sh");
    Button(start, "end/next", true, 0, 0, "next_in", "next_ac", "next_sh");
    Shoot("level_summary");

    // The level map: the first chapter open, and the third one locked.
    for (int cluster : {1, 3}) {
        // The third chapter passes -1 to LevelGrid, so every level button is locked and the unlock
        // text shows over the lock's back.
        const bool locked = cluster == 3;
        const std::string map = "data/gui/level_select";
        MenuBackdrop();
        Image(map, "back");
        Image(map, "pictures/chapter_" + std::to_string(cluster));
        Image(map, "title");
        const std::wstring chapter = lang::GetString(L"GUI", L"LevelSelectChapter" + std::to_wstring(cluster));
        Text(map, "chapter_title", 42, &chapter);
        Image(map, "stars");
        const std::wstring stars = locked ? L"0/60" : L"14/60";
        Text(map, "1_60", 32, &stars);
        Button(map, "menu");
        Text(map, "menu/in", 32);
        Button(map, "upgrades");
        Text(map, "upgrades/in", 32);
        Button(map, "arrow_left");
        Button(map, "arrow_right", true);
        LevelGrid(locked ? -1 : 6, {3, 3, 2, 3, 1, 2});
        if (locked) {
            Image(map, "lock_back");
            Text(map, "unlock_txt", 42);
        }
        Shoot(locked ? "level_map_locked" : "level_map");
    }

    // The players: the current player, one asking to be removed, one being
    // typed and an empty slot; then the first player being typed.
    const std::string profile = "data/gui/profile";
    MenuBackdrop();
    Image(profile, "title");
    Text(profile, "profile_title", 42);
    const std::wstring players[2] = {L"Maximilian", L"Anna"};
    const std::wstring counts480[2] = {L"127/480", L"36/480"};
    for (int box = 0; box < 4; ++box) {
        // Each box is the first box's entries moved 120 pixels further down.
        const int dy = 120 * box;
        if (box == 0) {
            Image(profile, "profiles/profile_ac", 1.0f, 0, dy);
            Text(profile, "profiles/player_name", 32, &players[0], 0, dy);
        } else if (box == 1) {
            Image(profile, "profiles/profile1", 1.0f, 0, dy);
            // Box 1 asks whether to delete, shown with the longest delete text.
            Text(profile, "profiles/delete_profile", 24, nullptr, 0, dy);
        } else if (box == 2) {
            Image(profile, "profiles/profile1", 1.0f, 0, dy);
            Text(profile, "profiles/type_name", 24, nullptr, 0, dy);
            const std::wstring typing = L"Leo_";
            Text(profile, "profiles/player_name", 24, &typing, 0, dy);
            Button(profile, "profiles/done", false, 0, dy);
        } else {
            Image(profile, "profiles/profile2", 1.0f, 0, dy);
            Text(profile, "profiles/empty", 24, nullptr, 0, dy);
        }
        if (box < 2) {
            Image(profile, "profiles/stars", 1.0f, 0, dy);
            // Only the two boxes holding players show a star count.
            Text(profile, "profiles/123_160", 24, &counts480[box], 0, dy);
        }
        if (box == 0) Button(profile, "profiles/del", false, 0, dy);
        if (box == 1) {
            // Yes: the OK faces moved onto the delete question's place; no:
            // the delete faces.
            const screentexts::Rect yes = RectOf(profile, "profiles/done/delete_but"),
                                    ok = RectOf(profile, "profiles/done/in");
            // Moves the OK faces so their centre meets the delete question's centre. A face
            // centred at 400 and a question centred at 350 shift the faces by -50 in x.
            Button(profile, "profiles/done", false, yes.x + yes.width / 2 - (ok.x + ok.width / 2),
                   dy + yes.y + yes.height / 2 - (ok.y + ok.height / 2));
            // The No button reuses the delete faces, shown hovered.
            Button(profile, "profiles/del", true, 0, dy);
        }
    }
    Button(profile, "buttons/menu");
    Button(profile, "buttons/next");
    Shoot("players");

    MenuBackdrop();
    Image(profile, "title");
    Text(profile, "profile_title", 42);
    // A single box moved 215 down, with the guest name being typed.
    Image(profile, "profiles/profile1", 1.0f, 0, 215);
    Text(profile, "profiles/type_name", 24, nullptr, 0, 215);
    const std::wstring guestTyping = lang::GetString(L"GUI", L"Guest") + L"_";
    Text(profile, "profiles/player_name", 24, &guestTyping, 0, 215);
    Button(profile, "profiles/done", true, 0, 215);
    Shoot("first_player");

    // The tutorial's first page over a level, and all ten pictures.
    const std::string tutorial = "data/gui/tutorial";
    // The tutorial dims only the menu's back picture, not the full backdrop.
    Image("data/gui/main_menu", "back/back");
    Dim();
    Image(tutorial, "title");
    Image(tutorial, "tutor/levels_back");
    Text(tutorial, "tutor/tutor_title", 42);
    const std::wstring step = lang::GetString(L"GUI", L"TutorialSteps") + L" 1/6";
    Text(tutorial, "tutor/step_1_10", 32, &step);
    Image(tutorial, "tutor/tutor_pics/pic1");
    const std::wstring page = lang::GetString(L"GUI", L"TutorialDescription_1_1");
    Text(tutorial, "tutor/tutor_txt", 32, &page);
    Button(tutorial, "buttons/back");
    Button(tutorial, "buttons/next", true);
    Shoot("tutorial");
    {
        const screentexts::Rect pic = RectOf(tutorial, "tutor/tutor_pics/pic1");
        for (int i = 0; i < 10; ++i) {
            // Image places each picture at its entry, and the position set below replaces that.
            layer::ImageLayer* layer = Image(tutorial, "tutor/tutor_pics/pic" + std::to_string(i + 1));
            const float scale = 0.75f;
            layer->SetScale(math::Vector3{scale, scale, 1.0f});
            const float width = static_cast<float>(pic.width) * scale, height = static_cast<float>(pic.height) * scale;
            // Three columns at 0.75 scale with 12-pixel gaps across and 4 down, starting at (12,
            // 8). A picture 400 wide becomes 300, so the third column starts at x 636.
            layer->SetPosition(math::Vector3{12.0f + static_cast<float>(i % 3) * (width + 12.0f),
                                             8.0f + static_cast<float>(i / 3) * (height + 4.0f), 0});
        }
        // No buttons are pushed, so Judge has nothing to check on this screen.
        Shoot("tutorial_pictures");
    }

    // The upgrade shop with the bomb in the middle at level 2.
    const std::string shop = "data/gui/upgrade";
    MenuBackdrop();
    Image(shop, "tale");
    Text(shop, "menu_title", 42);
    Text(shop, "player_coins_txt", 32);
    const std::wstring crystals = L"245";
    Text(shop, "player_coins", 32, &crystals);
    {
        const screentexts::Rect box = RectOf(shop, "icons/slide_box");
        const screentexts::Rect large = RectOf(shop, "icons/activ/bomb");
        // The strip's items 256 apart, the bomb (kind 3) in the middle.
        const char* const kinds[7] = {"time", "lightning", "chain_light", "bomb", "chain_bomb", "slot", "luck"};
        for (int kind = 0; kind < 7; ++kind) {
            // Items sit at x -256, 0, 256, 512, 768, 1024 and 1280; only those within the slide
            // box are drawn.
            const int x = 512 + (kind - 3) * 256;
            if (x < box.x || x > box.x + box.width) continue;
            // The bomb's x, 512, lies in this range and its neighbours at 256 and 768 do not, so
            // only the bomb uses the active picture.
            const bool middle = x >= 413 && x <= 611;
            const std::string name = std::string(middle ? "icons/activ/" : "icons/inactive/") + kinds[kind];
            const screentexts::Rect icon = RectOf(shop, name);
            // Centres the icon on x across and on the large bomb's centre down.
            Image(shop, name, 1.0f, x - icon.width / 2 - icon.x, large.y + large.height / 2 - icon.height / 2 - icon.y);
            // The clip takes x and width from the slide box but starts at the large icon's top.
            Clip(static_cast<float>(box.x), static_cast<float>(large.y), static_cast<float>(box.width),
                 static_cast<float>(box.height));
        }
    }
    const std::wstring bombTitle = lang::GetString(L"GUI", L"LevelSelectBonusTitle3");
    Text(shop, "bonus_title_txt", 32, &bombTitle);
    Image(shop, "level/level_back");
    {
        const screentexts::Rect dot = RectOf(shop, "level/full");
        // Two filled level marks, 29 pixels apart, for level 2.
        for (int i = 0; i < 2; ++i) Image(shop, "level/full", 1.0f, 29 * i, 0);
        static_cast<void>(dot);
    }
    Button(shop, "level", true, 0, 0, "plus_in", "plus_ac", "plus_sh");
    const std::wstring bombText = lang::GetString(L"GUI", L"LevelSelectBonus3_2");
    Text(shop, "bonus_txt", 24, &bombText);
    const std::wstring priceLabel = lang::GetString(L"GUI", L"BonusPriceText"), price = L"120";
    Text(shop, "bonus_price_txt", 24, &priceLabel);
    Image(shop, "price_icon");
    Text(shop, "bonus_cost", 32, &price);
    {
        const screentexts::Rect back = RectOf(shop, "pages/pages_back");
        // Three page backs at offsets of -2, 0 and 2 back widths.
        for (int i = -1; i <= 1; ++i) Image(shop, "pages/pages_back", 1.0f, 2 * back.width * i);
        // The bomb (kind 3) is on the second page.
        Image(shop, "pages/pages_full");
    }
    Button(shop, "done");
    Shoot("upgrade_shop");

    // The options, windowed, and the in-game menu over a level.
    const std::string options = "data/gui/options";
    MenuBackdrop();
    for (const char* name : {"title", "main_options/quests_2", "main_options/quests_4"}) Image(options, name);
    Text(options, "main_options/options_title", 42);
    Text(options, "main_options/sound_music", 32);
    Text(options, "main_options/window_type", 32);
    Button(options, "buttons/menu");
    Slider(options, "main_options/sound/sound_", 0.8f);
    Slider(options, "main_options/music/music_", 0.45f);
    Image(options, "main_options/window/sh");
    Image(options, "main_options/window/in");
    SwitchLabels(options);
    Image(options, "main_options/fullscreen/sh");
    Image(options, "main_options/fullscreen/nonsel");
    Text(options, "main_options/fullscreen/in", 24);
    // The two window switches are drawn without Button, so their click rectangles are added here
    // by hand, from the window face and the fullscreen face.
    buttons.push_back({"window", HitRect(options, "main_options/window/in", 0, 0)});
    buttons.push_back({"fullscreen", HitRect(options, "main_options/fullscreen/nonsel", 0, 0)});
    Shoot("options");

    const std::string ingame = "data/gui/ingame_menu";
    // Like the tutorial, the in-game menu dims only the back picture.
    Image("data/gui/main_menu", "back/back");
    Dim();
    Image(ingame, "ingame_menu/ingame_frame");
    Button(ingame, "ingame_menu/resume", true);
    Text(ingame, "ingame_menu/resume/in", 32);
    Button(ingame, "ingame_menu/restart");
    Text(ingame, "ingame_menu/restart/in", 32);
    Button(ingame, "ingame_menu/main_menu");
    Text(ingame, "ingame_menu/main_menu/in", 32);
    Slider(ingame, "ingame_menu/sound/sound_", 1.0f);
    Slider(ingame, "ingame_menu/music/music_", 0.6f);
    Shoot("ingame_menu");

    // The message box, for comparison.
    const std::string dialog = "data/gui/dialog";
    MenuBackdrop();
    Image(dialog, "title");
    Text(dialog, "defolt_menu/def_title", 42);
    Text(dialog, "defolt_menu/def_txt", 42);
    // These faces are pushed as plain pictures, so this screen adds no clickables for Judge.
    Image(dialog, "buttons/menu/in");
    Image(dialog, "buttons/next/in");
    Image(dialog, "buttons/next/ac");
    Shoot("exit_question");

    // Runs once, after the last Shoot, so the sheet holds every screen in the order it was shot.
    WriteSheet();
}

}  // namespace
