// The players dialog of the data set with two players, the current one lit,
// and a new name being typed into the third box, opened through the
// navigator over the main menu's picture, drawn through the OpenGL renderer
// and saved for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/Lang/Lang.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/controls/LineEdit.h"
#include "Game/Screens/profiles/ProfileBox.h"
#include "Game/Screens/profiles/ProfilesDialog.h"
#include "support/GameGLFixture.h"
#include "support/ProfileStore.h"

namespace {

using gametest::kScreenHeight;
using gametest::kScreenWidth;
using gltest::Near;

// The main menu's sky and ground behind the dialog.
class MenuBoard : public widget::BaseBoard {
public:
    MenuBoard() {
        SetHitRect(math::Rect{0, 0, kScreenWidth, kScreenHeight});
        for (const wchar_t* entry : {L"back/back", L"back/ground"}) {
            BuiltLayer<layer::ImageLayer> built = CreateImageLayerFromPsd(L"data/gui/main_menu", entry, GetLayer());
            if (built.layer) mImages.emplace_back(built.layer);
        }
    }

private:
    std::vector<std::unique_ptr<layer::ImageLayer>> mImages;
};

class ProfilesDialogGLTest : public gametest::GameGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        game::gFrameManager = manager.get();
        lang::Lang::Instance()->Load(L"data/en_lang.xml");
        DialogNavigator::SetInstance(&navigator);
        store.WriteFile(
            "<Profiles currentProfile=\"Maximilian\">\n"
            "  <Profile name=\"Maximilian\"><GameProfile crystals=\"0\" last_cluster=\"0\">"
            "<Level num=\"0\" stars=\"3\"/><Level num=\"1\" stars=\"3\"/><Level num=\"2\" stars=\"2\"/>"
            "</GameProfile></Profile>\n"
            "  <Profile name=\"\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0\"><GameProfile crystals=\"0\" last_cluster=\"0\">"
            "<Level num=\"0\" stars=\"1\"/></GameProfile></Profile>\n"
            "</Profiles>\n");
        store.profiles->Load();
        ASSERT_EQ(record.Load(), QN_OK);
        game::gProfile = &record;
    }
    void TearDown() override {
        if (manager) static_cast<void>(manager->RemoveAllFrames(true, true));
        manager.reset();
        DialogNavigator::SetInstance(nullptr);
        lang::Lang::Instance()->Unload();
        GameGLTest::TearDown();
    }

    void Click(float x, float y) {
        const input::Point at{x, y};
        ASSERT_EQ(manager->OnMouseMove(at), QN_OK);
        ASSERT_EQ(manager->OnMouseDown(at, 1), QN_OK);
        ASSERT_EQ(manager->OnMouseUp(at, 1), QN_OK);
    }

    std::unique_ptr<widget::FrameManager> manager = std::make_unique<widget::FrameManager>();
    DialogNavigator navigator;
    playtest::ProfileStore store;
    GameProfile record{*store.profiles};
};

// Pixels within dx, dy of the point that differ from the colour.
int CountOff(const std::vector<uint32_t>& frame, int x, int y, int dx, int dy, uint32_t colour) {
    int count = 0;
    for (int py = y - dy; py <= y + dy; ++py)
        for (int px = x - dx; px <= x + dx; ++px)
            if (!Near(frame[static_cast<std::size_t>(py * kScreenWidth + px)], colour, 24)) ++count;
    return count;
}

TEST_F(ProfilesDialogGLTest, TwoPlayersThenANameBeingTyped) {
    MenuBoard board;
    ASSERT_EQ(manager->AddFrame(&board, false, true, false), QN_OK);
    ASSERT_EQ(navigator.OpenProfiles(nullptr), QN_OK);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(manager->Update(0.1f), QN_OK);
    auto* dialog = dynamic_cast<ProfilesDialog*>(manager->GetFrames().back().frame);
    ASSERT_NE(dialog, nullptr);
    auto* boxes = static_cast<EditProfilesImpl*>(dialog->GetImplementation());
    EXPECT_EQ(boxes->GetBox(0)->GetStarsText()->GetText(), L"8/480");
    EXPECT_EQ(boxes->GetBox(1)->GetStarsText()->GetText(), L"1/480");
    const auto draw = [&] {
        Frame(0xFF000000u, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(manager->Draw(&graphics), QN_OK);
        });
    };
    draw();
    const std::vector<uint32_t> players = Shot("game_players");
    // The same place of each card, left of the name and clear of any text.
    ProfileBox* typing = boxes->GetBox(2);
    const math::Rect& area = typing->GetClickArea()->GetRect();
    const int cardX = static_cast<int>(area.x) + 40;
    const int cardY = static_cast<int>(area.y + area.height / 2.0f);
    const uint32_t current = At(players, cardX, cardY);
    const uint32_t other = At(players, cardX, cardY + 120);
    const uint32_t empty = At(players, cardX, cardY + 240);
    EXPECT_FALSE(Near(current, other, 24))
        << "the current player's card is lit: " << gltest::Hex(current) << " " << gltest::Hex(other);
    EXPECT_FALSE(Near(other, empty, 8)) << gltest::Hex(other) << " " << gltest::Hex(empty);

    Click(area.x + area.width / 2.0f, area.y + area.height / 2.0f + static_cast<float>(typing->GetOffset()));
    ASSERT_EQ(typing->GetStateKind(), ProfileBox::STATE_CREATE);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(manager->OnKeyDown(LineEdit::kKeyBackspace), QN_OK);
    for (wchar_t c : std::wstring(L"Leo")) {
        ASSERT_EQ(manager->OnKeyDown(c == L'L' ? 'l' : c), QN_OK);
        ASSERT_EQ(manager->OnChar(c), QN_OK);
    }
    // The pointer leaves the box; the buttons' hover fades.
    ASSERT_EQ(manager->OnMouseMove(input::Point{20, 20}), QN_OK);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(manager->Update(0.1f), QN_OK);
    ASSERT_EQ(typing->GetLineEdit()->GetTextLayer()->GetText(), L"Leo_");

    draw();
    const std::vector<uint32_t> frame = Shot("game_players_typing");
    // The entry shows a player's card, with the prompt over it.
    EXPECT_TRUE(Near(At(frame, cardX, cardY + 240), other, 8)) << gltest::Hex(At(frame, cardX, cardY + 240));
    const math::Vector3& prompt = typing->GetPromptText()->GetPosition();
    EXPECT_GT(
        CountOff(frame, static_cast<int>(prompt.x), static_cast<int>(prompt.y) + typing->GetOffset(), 60, 6, other), 40)
        << "the prompt is drawn";
    // OK stands green where the picture puts it.
    const math::Vector3& ok = typing->GetOkButton()->gui::GameControl::GetPosition();
    const uint32_t okFace = At(frame, static_cast<int>(ok.x) - 20, static_cast<int>(ok.y) + typing->GetOffset());
    EXPECT_GT(gltest::Channel(okFace, 8), gltest::Channel(okFace, 16) + 40) << gltest::Hex(okFace);

    // The tick confirms the name; the delete button that comes up then is
    // not under the pointer that pressed it: a second click there leaves the
    // player alone.
    const float okX = ok.x, okY = ok.y + static_cast<float>(typing->GetOffset());
    Click(okX, okY);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(manager->Update(0.1f), QN_OK);
    ASSERT_EQ(typing->GetStateKind(), ProfileBox::STATE_PROFILE);
    draw();
    static_cast<void>(Shot("game_players_named"));
    Click(okX, okY);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(manager->Update(0.1f), QN_OK);
    EXPECT_EQ(typing->GetStateKind(), ProfileBox::STATE_PROFILE) << "the second click asked to delete the player";
}

// The first player's dialog: once the name is confirmed its one button,
// the tick that goes on to the first level, stands in the middle under the
// box, not off to one side of the panel.
TEST_F(ProfilesDialogGLTest, TheFirstPlayersTickStandsInTheMiddleUnderItsBox) {
    MenuBoard board;
    ASSERT_EQ(manager->AddFrame(&board, false, true, false), QN_OK);
    ASSERT_EQ(navigator.OpenFirstProfile(nullptr), QN_OK);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(manager->Update(0.1f), QN_OK);
    auto* dialog = dynamic_cast<ProfilesDialog*>(manager->GetFrames().back().frame);
    ASSERT_NE(dialog, nullptr);
    ProfileBox* box = static_cast<FirstProfileImpl*>(dialog->GetImplementation())->GetBox();
    ASSERT_EQ(box->GetStateKind(), ProfileBox::STATE_CREATE);
    EXPECT_FALSE(dialog->GetNextButton()->gui::GameControl::IsVisible());
    const math::Vector3& ok = box->GetOkButton()->gui::GameControl::GetPosition();
    Click(ok.x, ok.y + static_cast<float>(box->GetOffset()));
    ASSERT_EQ(manager->OnMouseMove(input::Point{20, 20}), QN_OK);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(manager->Update(0.1f), QN_OK);
    ASSERT_EQ(box->GetStateKind(), ProfileBox::STATE_PROFILE);
    ASSERT_TRUE(dialog->GetNextButton()->gui::GameControl::IsVisible());
    EXPECT_FALSE(dialog->GetMenuButton()->gui::GameControl::IsVisible());
    Frame(0xFF000000u, [&] {
        render::Graphics graphics(&render);
        EXPECT_EQ(manager->Draw(&graphics), QN_OK);
    });
    const std::vector<uint32_t> frame = Shot("game_first_player_named");
    // The tick's orange face along the row through its middle.
    const int row = static_cast<int>(dialog->GetNextButton()->gui::GameControl::GetPosition().y);
    int left = kScreenWidth, right = -1;
    for (int x = 0; x < kScreenWidth; ++x) {
        const uint32_t p = At(frame, x, row);
        if (gltest::Channel(p, 16) > 200 && gltest::Channel(p, 8) > 100 && gltest::Channel(p, 8) < 200 &&
            gltest::Channel(p, 0) < 90) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    ASSERT_GT(right, left) << "no orange face on row " << row;
    const math::Rect& area = box->GetClickArea()->GetRect();
    const float middle = area.x + area.width / 2.0f;
    EXPECT_NEAR(static_cast<float>(left + right) / 2.0f, middle, 4.0f)
        << "the tick's face spans " << left << ".." << right;
}

}  // namespace
