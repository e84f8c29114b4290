// Every text a screen writes into its picture, laid out by the engine's own
// text layer in the game's font, as that screen lays it out, must stay
// inside the rectangle the picture gives it: a caption inside its button's
// face, a title inside its place on the ribbon, a description inside its
// plate. The table of places is shared with the screens' contact sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BuiltDataSet.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Lang/Lang.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "ScreenTexts.h"
#include "support/ScopedCurrentFolder.h"
#include "tools/databuild/Surface.h"
#include "tools/datacheck/HeadlessRender.h"

namespace {

using screentexts::Place;
using screentexts::Rect;
using screentexts::TextPlace;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The pixels of a picture's entry that take clicks (alpha of 50 and more,
// as the engine's hit masks count them), in the design space.
Rect HitBounds(const std::string& game, const std::string& picture, const base::ImageInfo& entry) {
    const tools::draw::Surface png = tools::draw::Surface::FromPicture(game + picture + "/" + Narrow(entry.name));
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
    if (right < 0) return Rect{};
    return Rect{entry.rect.x + left, entry.rect.y + top, right - left + 1, bottom - top + 1};
}

class ScreenTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        game = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(game.empty()) << error;
        cwd = std::make_unique<support::ScopedCurrentFolder>(game);
        lang::Lang::Instance()->Load(L"data/en_lang.xml");
        for (int size : {24, 32, 42}) {
            resource::ResourcePtr<render::BMFont> font =
                resource::ResourceManager::Instance()->Get<render::BMFont>(L"data/font/" + std::to_wstring(size));
            ASSERT_TRUE(font) << size;
            font->SetRender(&render);
            ASSERT_EQ(font->Load(), QN_OK) << size;
            fonts[size] = font;
        }
    }
    void TearDown() override {
        for (auto& [size, font] : fonts) static_cast<void>(font->UnLoad());
        fonts.clear();
        pictures.clear();
        lang::Lang::Instance()->Unload();
    }

    const base::ImageInfo* Entry(const std::string& picture, const std::string& name) {
        auto& container = pictures[picture];
        if (!container)
            container.reset(
                file::FileManager::Instance()->OpenImageContainer(std::wstring(picture.begin(), picture.end())));
        return container ? container->GetImageInfo(std::wstring(name.begin(), name.end())) : nullptr;
    }

    std::string game;
    std::unique_ptr<support::ScopedCurrentFolder> cwd;
    tools::HeadlessRender render;
    std::map<int, resource::ResourcePtr<render::BMFont>> fonts;
    std::map<std::string, std::unique_ptr<file::ImageContainer>> pictures;
};

TEST_F(ScreenTextsTest, EveryTextFitsItsPlaceInItsFont) {
    // A caption keeps this far from the ends of its button's face, where
    // the rounded ends leave no room.
    constexpr int kCaptionInset = 14;
    int checked = 0;
    for (const TextPlace& place : screentexts::AllTextPlaces()) {
        const std::string where =
            std::string(place.picture) + " " + place.entry + " (" + std::to_string(place.font) + ")";
        const base::ImageInfo* entry = Entry(place.picture, place.entry);
        ASSERT_TRUE(entry) << where;
        Rect rect{entry->rect.x, entry->rect.y, entry->rect.width, entry->rect.height};
        if (place.place == Place::kOnButton) {
            rect = HitBounds(game, place.picture, *entry);
            ASSERT_GT(rect.width, 0) << where << " has no face";
            rect.x += kCaptionInset;
            rect.width -= 2 * kCaptionInset;
        }
        Rect centre = rect;
        if (place.centreOn) {
            const base::ImageInfo* on = Entry(place.picture, place.centreOn);
            ASSERT_TRUE(on) << where << " centred on " << place.centreOn;
            centre = Rect{on->rect.x, on->rect.y, on->rect.width, on->rect.height};
            // The text must fit the entry's rectangle where it really stands.
            rect.x = centre.x + centre.width / 2 - rect.width / 2;
            rect.y = centre.y + centre.height / 2 - rect.height / 2;
        }
        int wrap = rect.width;
        if (place.wrapOn) {
            const base::ImageInfo* on = Entry(place.picture, place.wrapOn);
            ASSERT_TRUE(on) << where << " wrapped at " << place.wrapOn;
            wrap = on->rect.width;
        }
        for (const screentexts::Text& text : place.texts) {
            std::wstring content = text.sample;
            if (!text.key.empty()) {
                const std::wstring found = lang::GetString(L"GUI", text.key);
                ASSERT_NE(found, lang::Lang::Instance()->GetNotFoundText())
                    << Narrow(text.key) << " is not in the language file";
                content = found + text.sample;
            }
            layer::TextLayer layer(fonts[place.font], content);
            screentexts::Lay(layer, place, rect, centre, wrap);
            // A wrapped text's box is as wide as its wrap; its lines, centred
            // in it, are what shows: measure them.
            layer.SetLayoutFlag(1);
            layer.UpdateContentBounds();
            const math::BoundingBox& box = layer.GetContentBox();
            const float scale = place.scale;
            const float left = layer.GetPosition().x + box.min.x * scale,
                        right = layer.GetPosition().x + box.max.x * scale;
            const float top = layer.GetPosition().y + box.min.y * scale,
                        bottom = layer.GetPosition().y + box.max.y * scale;
            // Whole-pixel snapping and halving may move a text by a pixel.
            const float x0 = static_cast<float>(rect.x - 1), x1 = static_cast<float>(rect.x + rect.width + 1);
            const float y0 = static_cast<float>(rect.y - 1), y1 = static_cast<float>(rect.y + rect.height + 1);
            EXPECT_TRUE(left >= x0 && right <= x1 && top >= y0 && bottom <= y1)
                << where << ": \"" << Narrow(content) << "\" takes x " << left << ".." << right << ", y " << top << ".."
                << bottom << " of " << rect.x << ".." << rect.x + rect.width << ", " << rect.y << ".."
                << rect.y + rect.height;
            ++checked;
        }
    }
    EXPECT_GT(checked, 300) << "every level's description and every upgrade's text";
}

// The shop's description of every upgrade at every level, broken into lines
// by the font as the shop lays it out: its lines stay inside the box, and a
// text of several lines leaves no word alone on a line.
TEST_F(ScreenTextsTest, EveryUpgradeDescriptionFitsItsBoxWithoutALoneWord) {
    const std::vector<TextPlace> places = screentexts::AllTextPlaces();
    const auto place = std::find_if(places.begin(), places.end(),
                                    [](const TextPlace& p) { return std::string(p.entry) == "bonus_txt"; });
    ASSERT_NE(place, places.end());
    const base::ImageInfo* entry = Entry(place->picture, place->entry);
    ASSERT_TRUE(entry);
    const Rect rect{entry->rect.x, entry->rect.y, entry->rect.width, entry->rect.height};
    const resource::ResourcePtr<render::BMFont>& font = fonts[place->font];
    for (const screentexts::Text& upgrade : place->texts) {
        const std::wstring& key = upgrade.key;
        const std::wstring text = lang::GetString(L"GUI", key);
        ASSERT_NE(text, lang::Lang::Instance()->GetNotFoundText()) << Narrow(key);
        layer::TextLayer layer(font, text);
        screentexts::Lay(layer, *place, rect, rect, rect.width);
        render::TextLines lines;
        font->LayOut(text, layer.GetLayout(), lines);
        ASSERT_GT(lines.Size(), 0u) << Narrow(key);
        const float lineHeight = font->GetLineHeight() + layer.GetLayout().extraLineSpacing;
        EXPECT_LE(static_cast<float>(lines.Size()) * lineHeight, static_cast<float>(rect.height))
            << Narrow(key) << ": " << lines.Size() << " lines of " << lineHeight << " in " << rect.height;
        for (std::size_t i = 0; i < lines.Size(); ++i) {
            const std::wstring line =
                text.substr(static_cast<std::size_t>(lines[i].first), static_cast<std::size_t>(lines[i].count));
            EXPECT_LE(lines[i].width, static_cast<float>(rect.width)) << Narrow(key) << ": \"" << Narrow(line) << "\"";
            if (lines.Size() > 1) {
                EXPECT_NE(line.find(L' '), std::wstring::npos)
                    << Narrow(key) << ": \"" << Narrow(line) << "\" stands alone on line " << i + 1 << " of \""
                    << Narrow(text) << "\"";
            }
        }
    }
}

}  // namespace
