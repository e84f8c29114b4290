/*
 * Tests figure recognition from paths of four cells, the ShapePanel that counts figures and shows
 * their arrivals, and a Shape's flight to its panel target. The panel counts a figure when its
 * path is released and returns the kind's bonus on every fourth one. Its squares, meter and count
 * follow arrivals separately, and it starts effects through a recording sink whose Finish ends
 * them. The picture comes from the shared figure panel entries.
 */
#include "Game/Play/hud/ShapePanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/LayerFixture.h"
#include "FigurePanelEntries.h"
#include "Game/Play/ui/GameShared.h"
#include "support/PictureFolder.h"
#include "support/RecordingEffectsSink.h"

namespace {

using match3::CellCoord;

// The cells a path takes from start by the steps ("URD").
std::vector<CellCoord> Walk(CellCoord start, const std::string& steps) {
    std::vector<CellCoord> cells{start};
    for (char step : steps) {
        CellCoord next = cells.back();
        if (step == 'U') --next.row;
        if (step == 'D') ++next.row;
        if (step == 'L') --next.col;
        if (step == 'R') ++next.col;
        cells.push_back(next);
    }
    return cells;
}

TEST(FigureTest, StepsNameTheirFigure) {
    struct Case {
        const char* steps;
        int32_t kind;
    };
    // "URD" and "LDR" close three sides of a square, and "URL" or "UDU" step back onto a cell
    // already taken, so they name no figure.
    const Case cases[] = {
        {"URD", FIGURE_BOMB}, {"LDR", FIGURE_BOMB}, {"URU", FIGURE_Z},    {"DLD", FIGURE_Z},
        {"UUR", FIGURE_G},    {"LLD", FIGURE_G},    {"RRR", FIGURE_LINE}, {"UUU", FIGURE_LINE},
        {"URL", FIGURE_NONE}, {"UDU", FIGURE_NONE}, {"RRL", FIGURE_NONE},
    };
    for (const Case& c : cases) {
        const std::vector<CellCoord> cells = Walk(CellCoord{3, 3}, c.steps);
        EXPECT_EQ(FigureOfCells(cells.data()), c.kind) << c.steps;
    }
    // Cells that do not touch trace nothing.
    const CellCoord apart[] = {{0, 0}, {2, 0}, {3, 0}, {4, 0}};
    EXPECT_EQ(FigureOfCells(apart), FIGURE_NONE);
    // These bonuses are what CountFigure returns below on every fourth figure: 2 for a line, 1 for
    // a bomb.
    EXPECT_EQ(FigureBonus(FIGURE_G), 4);
    EXPECT_EQ(FigureBonus(FIGURE_LINE), 2);
    EXPECT_EQ(FigureBonus(FIGURE_Z), 3);
    EXPECT_EQ(FigureBonus(FIGURE_BOMB), 1);
}

class ShapePanelTest : public layertest::LayerFixture {
protected:
    void SetUp() override {
        LayerFixture::SetUp();
        const std::vector<support::PictureEntry> entries = boardtest::FigurePanelEntries();
        support::WritePicture(folder.Path(), "data/gui/interface", entries);
        picture.reset(file::FileManager::Instance()->OpenImageContainer(L"data/gui/interface"));
        ASSERT_TRUE(picture);
        game::gRender = &render;
    }
    void TearDown() override {
        game::ClearPublished();
        picture.reset();
        LayerFixture::TearDown();
    }

    std::unique_ptr<file::ImageContainer> picture;
    support::RecordingEffectsSink effects;
};

TEST_F(ShapePanelTest, EveryFourthFigureOfAKindEarnsItsBonus) {
    ShapePanel panel;
    // Only lines and bombs are counted in this level.
    ASSERT_EQ(panel.Init(picture.get(), {FIGURE_LINE, FIGURE_BOMB}, &effects), QN_OK);
    EXPECT_EQ(panel.GetSquare(FIGURE_G, 0), nullptr) << "a kind the level does not count has no squares";
    ASSERT_NE(panel.GetSquare(FIGURE_LINE, 0), nullptr);
    EXPECT_FALSE(panel.GetSquare(FIGURE_LINE, 0)->IsVisible());

    // Figures count when their path is released, whatever is still flying:
    // the fourth line earns the lightning, the eighth the next one.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(panel.CountFigure(FIGURE_LINE), 0) << i;
    EXPECT_EQ(panel.GetCount(FIGURE_LINE), 0) << "the panel shows arrivals only";
    // Counting and arrival are separate, so four releases earn the bonus while the shown count is
    // still 0.
    EXPECT_EQ(panel.CountFigure(FIGURE_LINE), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(panel.CountFigure(FIGURE_LINE), 0) << i;
    EXPECT_EQ(panel.CountFigure(FIGURE_LINE), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(panel.CountFigure(FIGURE_BOMB), 0) << i;
    EXPECT_EQ(panel.CountFigure(FIGURE_BOMB), 1) << "the fourth square earns a bomb";
    EXPECT_EQ(panel.CountFigure(FIGURE_G), 0) << "a kind the level does not count earns nothing";

    for (int i = 0; i < 3; ++i) panel.OnFigureArrived(FIGURE_LINE);
    EXPECT_EQ(panel.GetCount(FIGURE_LINE), 3);
    // The fourth arrival empties the slot and lights the bonus icon.
    panel.OnFigureArrived(FIGURE_LINE);
    EXPECT_EQ(panel.GetCount(FIGURE_LINE), 0);
    EXPECT_EQ(effects.Count("la_target_3"), 1u);
    EXPECT_EQ(effects.Count("sq_01"), 4u);
}

TEST_F(ShapePanelTest, ASquareStaysLitWhileItsEffectPlaysAndTheMeterFollows) {
    ShapePanel panel;
    ASSERT_EQ(panel.Init(picture.get(), {FIGURE_G}, &effects), QN_OK);
    panel.OnFigureArrived(FIGURE_G);
    EXPECT_TRUE(panel.GetSquare(FIGURE_G, 0)->IsVisible());
    // Each arrival adds a quarter to the progress target; after a second of meter updates the
    // opacity has reached it, 0.25.
    EXPECT_FLOAT_EQ(panel.GetProgressTarget(FIGURE_G), 0.25f);
    for (int i = 0; i < 10; ++i) panel.UpdateMeters(0.1f);
    EXPECT_FLOAT_EQ(panel.GetMeter(FIGURE_G)->GetOpacity(), 0.25f);

    // Four arrivals: the count wraps, but the squares whose effects still
    // play stay lit until those end.
    for (int i = 0; i < 3; ++i) panel.OnFigureArrived(FIGURE_G);
    EXPECT_EQ(panel.GetCount(FIGURE_G), 0);
    // The fourth arrival resets the count to 0, but the target stays full while any "sq_01" effect
    // plays.
    EXPECT_FLOAT_EQ(panel.GetProgressTarget(FIGURE_G), 1.0f);
    EXPECT_TRUE(panel.GetSquare(FIGURE_G, 3)->IsVisible());
    // The effects end as the field's controller ends them.
    for (const auto& spawned : effects.spawned) {
        if (spawned.name == "sq_01") effects.Finish(spawned.id);
    }
    // With every square's effect finished, the progress target drops to 0 and the squares go dark.
    EXPECT_FLOAT_EQ(panel.GetProgressTarget(FIGURE_G), 0.0f);
    EXPECT_FALSE(panel.GetSquare(FIGURE_G, 0)->IsVisible());
}

TEST_F(ShapePanelTest, AMissingEntryFailsTheLoad) {
    // This picture holds a single entry, so loading the full panel must fail.
    support::WritePicture(folder.Path(), "data/gui/broken", {{"tetris_bonuses/1/1_1", 0, 0, 10, 10}});
    std::unique_ptr<file::ImageContainer> broken(file::FileManager::Instance()->OpenImageContainer(L"data/gui/broken"));
    ShapePanel panel;
    EXPECT_NE(panel.Init(broken.get(), {FIGURE_G}, &effects), QN_OK);
}

TEST_F(ShapePanelTest, AShapeFliesToItsTargetGrowsToItAndFades) {
    render::Image* cellPicture = MakeOpaqueImage("cell.png", 40, 40);
    Shape shape;
    shape.Setup(cellPicture, FIGURE_BOMB);
    const math::Vector3 cells[] = {{100, 100, 0}, {140, 100, 0}, {140, 140, 0}, {100, 140, 0}};
    for (int i = 0; i < 4; ++i) shape.AddCell(i, cells[i]);
    // A 40 px picture on a cell at x 100 is placed at 100 - 20 = 80.
    EXPECT_FLOAT_EQ(shape.GetCell(0)->GetPosition().x, 80.0f) << "centred on its cell";
    shape.StartFlight(math::Vector3{620, 120, 0}, 0.5f);
    // The shape starts at the centre of the cells, (100 + 140) / 2 = 120. Cell 0 keeps its screen
    // place, so relative to the shape it moves to 80 - 120 = -40.
    EXPECT_FLOAT_EQ(shape.GetPosition().x, 120.0f) << "starts at the figure's centre";
    EXPECT_FLOAT_EQ(shape.GetCell(0)->GetPosition().x, -40.0f) << "and stays where it was";
    // 500 px at 500 px/s, then 0.2 s of fading.
    float time = 0.0f;
    while (!shape.HasArrived() && time < 3.0f) {
        shape.Update(0.05f);
        time += 0.05f;
    }
    // 620 - 120 = 500 px; at 0.05 s steps the arrival is seen within about one step of 1.2 s.
    EXPECT_NEAR(time, 1.2f, 0.11f);
    EXPECT_FLOAT_EQ(shape.GetPosition().x, 620.0f);
    // The scale ends at the value passed to StartFlight, 0.5, and the fade ends fully transparent.
    EXPECT_FLOAT_EQ(shape.GetScale().x, 0.5f);
    EXPECT_FLOAT_EQ(shape.GetOpacity(), 0.0f);
}

}  // namespace
