#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/LayerFixture.h"
#include "Core/Math/Random.h"
#include "Core/Widget/MouseCapture.h"
#include "FigurePanelEntries.h"
#include "Game/Play/field/PathArrows.h"
#include "Game/Play/field/PathExecution.h"
#include "Game/Play/field/PathExecutionLightning.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"
#include "Game/Play/field/ZorvekFallingChips.h"
#include "Game/Play/ui/GameShared.h"
#include "support/AsciiBoard.h"
#include "support/PictureFolder.h"
#include "support/RecordingBoardHost.h"
#include "support/RecordingEffectsSink.h"
#include "support/RecordingSoundSink.h"
#include "tools/scenewriter/SceneWriter.h"

namespace boardtest {

using match3::CellCoord;

// Corner markers 700 pixels apart: cells of 100 x 100, cell (0, 0) centred
// at (100, 100).
constexpr float kCell = 100.0f;
constexpr float kOrigin = 100.0f;
constexpr float kFrame = 1.0f / 60.0f;

// Rows of red, green and yellow with a blue column at col 4, so paths stay
// where a test puts them.
const std::vector<std::string> kStripes = {"RRRRBRRR", "RRRRBRRR", "RRRRBRRR", "RRRRBRRR",
                                           "GGGGBGGG", "GGGGBGGG", "YYYYBYYY", "YYYYBYYY"};

// The board's pictures as a small exported "interface" (every entry the
// board reads), the strip picture and the six beam scenes, under a null
// renderer; a board loaded from them against recording fakes.
class BoardFixture : public layertest::LayerFixture {
protected:
    void SetUp() override {
        LayerFixture::SetUp();
        WritePicture(Entries());
        support::WriteFileBytes(folder.Path() + "data/fx/lightning.png",
                                support::PngBytes(64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFFu)));
        for (int k = 2; k <= 7; ++k) {
            tools::Scene scene;
            scene.name = std::to_string(k) + "_la";
            scene.endTime = 1.0f;
            tools::SceneObject object("beam");
            object.Channel(animation::AnimRecord::CHANNEL_POSITION_X) = tools::SceneChannel().Key(0, 0).Key(1, 10);
            scene.Add(object);
            std::string error;
            ASSERT_EQ(tools::SaveScene(scene, folder.Path() + "data/scene/" + scene.name + ".scn", error), QN_OK)
                << error;
        }
        game::gRender = &render;
        math::RandomSeed() = 4242;
        board = NewBoard();
        ASSERT_TRUE(board);
    }
    void TearDown() override {
        board.reset();
        picture.reset();
        game::gRender = nullptr;
        LayerFixture::TearDown();
    }

    static std::vector<support::PictureEntry> Entries() {
        std::vector<support::PictureEntry> entries;
        for (const char* colour : {"red", "blue", "green", "yellow"}) {
            entries.push_back({std::string("field/chips/") + colour + "_chip", 0, 0, 90, 90});
            entries.push_back({std::string("field/chips/") + colour + "_c", 45, 40, 1, 1});
        }
        for (const char* bonus : {"bomb", "lightning", "chain_bomb", "chain_light"}) {
            entries.push_back({std::string("field/") + bonus, 0, 0, 96, 96});
            entries.push_back({std::string("field/") + bonus + "_c", 48, 48, 1, 1});
        }
        entries.push_back({"field/chips/l_t", 100, 100, 1, 1});
        entries.push_back({"field/chips/r_b", 800, 800, 1, 1});
        entries.push_back({"field/arrow/arrow", 0, 0, 20, 30});
        for (int i = 1; i <= 3; ++i) entries.push_back({"field/figure_chees_" + std::to_string(i), 0, 0, 100, 100});
        for (const support::PictureEntry& entry : FigurePanelEntries()) entries.push_back(entry);
        return entries;
    }
    void WritePicture(const std::vector<support::PictureEntry>& entries) {
        picture.reset();
        support::WritePicture(folder.Path(), "data/gui/interface", entries);
        picture.reset(file::FileManager::Instance()->OpenImageContainer(L"data/gui/interface"));
        ASSERT_TRUE(picture);
    }

    // A loaded board, or null when loading failed (result in *result).
    std::unique_ptr<ZorvekBoard> NewBoard(QNResultEnum* result = nullptr) {
        auto made = std::make_unique<ZorvekBoard>(&sounds, &effects);
        const QNResultEnum r = made->Load(&host, 8, 8, host.levelColours, picture.get());
        if (result) *result = r;
        if (r != QN_OK) return nullptr;
        return made;
    }

    // Recolours the board as rows of letters (R B G Y colours, b l c h bonus
    // chips, '.' keeps the chip) and rebuilds the groups.
    void SetRows(const std::vector<std::string>& rows) {
        for (int32_t row = 0; row < static_cast<int32_t>(rows.size()); ++row) {
            for (int32_t col = 0; col < static_cast<int32_t>(rows[row].size()); ++col) {
                const char letter = rows[row][col];
                const CellCoord cell{col, row};
                ZorvekChip* chip = board->ChipAt(cell);
                ASSERT_TRUE(chip);
                if (const int32_t colour = support::ColourOfLetter(letter)) {
                    ASSERT_EQ(chip->InitColour(board.get(), board->GetColourImage(colour),
                                               board->GetColourOffset(colour), colour),
                              QN_OK);
                } else if (const int32_t type = support::BonusTypeOfLetter(letter)) {
                    MakeBonus(cell, type);
                }
            }
        }
        board->RebuildGroups();
    }
    // The chip at cell becomes a bonus chip at once.
    void MakeBonus(const CellCoord& cell, int32_t type) {
        board->PlaceBonus(cell, type, true);
        ZorvekChip* chip = board->ChipAt(cell);
        static_cast<void>(chip->Update(0.5f));
        static_cast<void>(chip->Update(0.5f));
        chip->SetBonusAssigned(false);
        chip->SetTransitionStarted(false);
    }

    // The centre of a cell in the hit area's coordinates.
    static math::Vector3 PointOf(const CellCoord& cell) {
        return math::Vector3{(static_cast<float>(cell.col) + 1.5f) * kCell,
                             (static_cast<float>(cell.row) + 1.5f) * kCell, 0.0f};
    }
    void Press(const CellCoord& cell) { ASSERT_EQ(board->OnMouseDown(PointOf(cell), layer::OnMouseDown{1}), QN_OK); }
    void DragTo(const CellCoord& cell) { ASSERT_EQ(board->OnCapturedMouseDrag(capture, PointOf(cell)), QN_OK); }
    void Release(const CellCoord& cell) { ASSERT_EQ(board->OnCapturedMouseUp(capture, PointOf(cell), 1), QN_OK); }
    // Press on the first cell, drag through the others, release.
    void Move(const std::vector<CellCoord>& cells) {
        Press(cells.front());
        for (std::size_t i = 1; i < cells.size(); ++i) DragTo(cells[i]);
        Release(cells.back());
    }
    // Frames of dt until no execution is left (false after maxSeconds).
    bool Settle(float dt = kFrame, float maxSeconds = 20.0f) {
        for (float t = 0.0f; t < maxSeconds; t += dt) {
            if (board->GetExecutions().empty()) return true;
            if (board->OnUpdate(dt) != QN_OK) return false;
        }
        return board->GetExecutions().empty();
    }
    void Run(float seconds, float dt = kFrame) {
        for (float t = 0.0f; t < seconds - 1e-6f; t += dt) ASSERT_EQ(board->OnUpdate(dt), QN_OK);
    }
    PathExecution* Execution() const {
        return board->GetExecutions().empty() ? nullptr : board->GetExecutions().front().get();
    }

    // "" when the settled board holds together, else what is wrong: every
    // cell one chip of the board, no chip twice, nothing reserved or
    // falling, the groups those of the chips now in the cells, and every
    // chip outside the cells a collect burst still running.
    std::string Invariants() {
        std::set<const match3::Chip*> inCells;
        for (int32_t col = 0; col < 8; ++col) {
            for (int32_t row = 0; row < 8; ++row) {
                const match3::Cell& cell = board->GetCell(CellCoord{col, row});
                const std::string at = " at " + std::to_string(col) + "," + std::to_string(row);
                if (!cell.chip) return "no chip" + at;
                if (cell.reserved) return "reserved" + at;
                if (cell.fallingColumn) return "falling column" + at;
                if (!inCells.insert(cell.chip).second) return "a chip in two cells" + at;
            }
        }
        if (!board->GetExecutions().empty()) return "an execution is left";
        std::set<const match3::Chip*> owned;
        for (const auto& chip : board->GetChips()) owned.insert(chip.get());
        for (const match3::Chip* chip : inCells)
            if (!owned.count(chip)) return "a cell holds a chip the board does not own";
        for (const auto& chip : board->GetChips()) {
            if (inCells.count(chip.get())) continue;
            const auto* z = static_cast<const ZorvekChip*>(chip.get());
            if (!z->IsTransitionForward()) return "a chip outside the cells is not being collected";
        }
        const std::vector<std::string> before = GroupsText();
        board->RebuildGroups();
        if (GroupsText() != before) return "groups do not match the chips";
        return "";
    }
    std::vector<std::string> GroupsText() const {
        std::vector<std::string> text;
        for (const auto& group : board->GetGroups()) {
            std::string line = std::to_string(group->GetKind()) + ":";
            for (const auto& member : group->GetMembers())
                line += " " + std::to_string(member.first.col) + "," + std::to_string(member.first.row);
            text.push_back(line);
        }
        return text;
    }

    std::unique_ptr<file::ImageContainer> picture;
    support::RecordingBoardHost host;
    support::RecordingSoundSink sounds;
    support::RecordingEffectsSink effects;
    widget::MouseCapture capture;
    std::unique_ptr<ZorvekBoard> board;
};

}  // namespace boardtest
