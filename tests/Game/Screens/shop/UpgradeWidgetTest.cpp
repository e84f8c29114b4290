#include "Game/Screens/shop/UpgradeWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Core/Layer/ViewportLayer.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/Frame.h"
#include "ShopFixture.h"

namespace {

class RecordingSelection : public UpgradeSelectionListener {
public:
    void SelectUpgrade(int kind) override { kinds.push_back(kind); }
    std::vector<int> kinds;
};

// The carousel alone in a frame of the whole screen, over the shop's
// picture.
class UpgradeWidgetTest : public screenstest::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        host = new widget::Frame();
        host->SetHitRect(math::Rect{0, 0, 1024, 768});
        auto made = std::make_unique<UpgradeWidget>(&selection);
        ASSERT_EQ(made->Init(), QN_OK);
        ASSERT_EQ(host->AddChild(made.get()), QN_OK);
        carousel = made.release();
        ASSERT_EQ(manager.AddFrame(host, false, true, false), QN_OK);
    }
    void TearDown() override {
        static_cast<void>(host->RemoveAllChildren(true, true));
        ShopFixture::TearDown();
    }

    // Presses on the strip's middle and drags by dx, without letting go.
    void Drag(float dx) {
        ASSERT_EQ(manager.OnMouseDown(kOnStrip, 1), QN_OK);
        ASSERT_EQ(manager.OnMouseDrag(input::Point{kOnStrip.x + dx, kOnStrip.y}), QN_OK);
    }
    void Release(float dx) { ASSERT_EQ(manager.OnMouseUp(input::Point{kOnStrip.x + dx, kOnStrip.y}, 1), QN_OK); }
    // A frame of the carousel: the strip laid out and the middle kind told.
    void Step(float dt) { ASSERT_EQ(carousel->OnUpdate(dt), QN_OK); }

    static constexpr input::Point kOnStrip{512.0f, 255.0f};
    RecordingSelection selection;
    widget::Frame* host = nullptr;
    UpgradeWidget* carousel = nullptr;
};

TEST_F(UpgradeWidgetTest, TheStripStartsWithTheFirstKindInTheMiddleAndItsWindowOnTheLargeIcons) {
    EXPECT_EQ(carousel->GetSpacing(), 256) << "a quarter of the plate";
    EXPECT_EQ(carousel->GetScroll(), 512);
    ASSERT_NE(carousel->GetWindow(), nullptr);
    EXPECT_FLOAT_EQ(carousel->GetWindow()->GetPosition().y, 155.0f) << "the large icons' top";
    EXPECT_EQ(carousel->GetWindow()->GetRect().x, 90.0f);
    Step(0.0f);
    EXPECT_EQ(selection.kinds.back(), 0);
    const UpgradeItem& first = *carousel->GetItems()[0];
    EXPECT_TRUE(first.GetLargeIcon()->IsVisible());
    EXPECT_FALSE(first.GetSmallIcon()->IsVisible());
    // Centred on the window's middle line.
    EXPECT_FLOAT_EQ(first.GetLargeHolder()->GetPosition().y, 100.0f);
    EXPECT_FLOAT_EQ(first.GetLargeIcon()->GetPosition().x, -100.0f);
    // Kinds 4..6 stand beyond the window's right edge.
    EXPECT_FALSE(carousel->GetItems()[4]->GetSmallIcon()->IsVisible());
    EXPECT_TRUE(carousel->GetItems()[1]->GetSmallIcon()->IsVisible());
    // Without the effect (no particle file loaded here) the items go
    // without their glow.
    if (!render::ParticleSystem::Instance()->HasEmitter("bonus_lg")) {
        EXPECT_EQ(first.GetEmitter(), nullptr);
    }
}

TEST_F(UpgradeWidgetTest, TheNearestRestPositionWinsAndTheLowerOfTwoEquallyNear) {
    struct Case {
        int x;
        int target;
    };
    const Case cases[] = {{600, 512},    {390, 512}, {384, 256},   {-2000, -1024}, {900, 512},
                          {-896, -1024}, {0, 0},     {-129, -256}, {-127, 0}};
    for (const Case& c : cases) EXPECT_EQ(UpgradeWidget::SnapTarget(c.x), c.target) << c.x;
}

TEST_F(UpgradeWidgetTest, TheKindInTheMiddleWindowIsSelectedAndNoneWhenTheWindowIsEmpty) {
    struct Case {
        int scroll;
        int kind;
    };
    const Case cases[] = {
        {512, 0},
        {-1024, 6},
        {256, 1},
        {157, 1},  // kind 1 at 413: the window's left edge
        {611, 0},
        {355, 1},                   // at 611: the window's right edge
        {128, kNoUpgradeSelected},  // kinds at 384 and 640
        {612, kNoUpgradeSelected},  // kind 0 just past the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        selection.kinds.clear();
        Drag(static_cast<float>(c.scroll - carousel->GetRestScroll()));
        Step(0.0f);
        EXPECT_EQ(carousel->GetScroll(), c.scroll);
        ASSERT_FALSE(selection.kinds.empty());
        EXPECT_EQ(selection.kinds.back(), c.kind);
        ASSERT_EQ(manager.OnMouseUp(kOnStrip, 1), QN_OK);
        // Back to rest for the next case.
        Step(1.0f);
    }
}

TEST_F(UpgradeWidgetTest, AReleaseGlidesToTheNearestRestInAQuarterSecond) {
    Step(0.0f);
    Drag(-300.0f);
    Step(0.0f);
    EXPECT_EQ(carousel->GetScroll(), 212);
    EXPECT_EQ(selection.kinds.back(), 1) << "kind 1 at 468 is in the middle already";
    Release(-300.0f);
    ASSERT_TRUE(carousel->IsSnapping());
    Step(0.125f);
    EXPECT_EQ(carousel->GetScroll(), 234) << "half way from 212 to 256";
    EXPECT_EQ(carousel->GetRestScroll(), 234);
    Step(0.125f);
    EXPECT_EQ(carousel->GetScroll(), 256);
    Step(0.1f);
    EXPECT_FALSE(carousel->IsSnapping());
    EXPECT_EQ(carousel->GetScroll(), 256);
    EXPECT_EQ(selection.kinds.back(), 1);

    // Dragged far past the end, the strip comes back to its last rest.
    Drag(-5000.0f);
    Release(-5000.0f);
    Step(0.3f);
    EXPECT_EQ(carousel->GetScroll(), -1024);
    EXPECT_EQ(selection.kinds.back(), 6);
}

TEST_F(UpgradeWidgetTest, APressDuringTheGlideStopsItWhereItIs) {
    Drag(-200.0f);
    Release(-200.0f);
    Step(0.1f);
    const int caught = carousel->GetScroll();
    ASSERT_NE(caught, 312);
    ASSERT_NE(caught, 256);
    // A click on the moving strip: the glide ends under the pointer.
    ASSERT_EQ(manager.OnMouseDown(kOnStrip, 1), QN_OK);
    EXPECT_FALSE(carousel->IsSnapping());
    Step(0.1f);
    EXPECT_EQ(carousel->GetScroll(), caught) << "nothing moves the strip while it is held";
    // A drag from there starts at the caught place.
    ASSERT_EQ(manager.OnMouseDrag(input::Point{kOnStrip.x + 10.0f, kOnStrip.y}), QN_OK);
    EXPECT_EQ(carousel->GetScroll(), caught + 10);
    ASSERT_EQ(manager.OnMouseUp(input::Point{kOnStrip.x + 10.0f, kOnStrip.y}, 1), QN_OK);
    Step(0.3f);
    EXPECT_EQ(carousel->GetScroll(), UpgradeWidget::SnapTarget(caught + 10));
}

TEST_F(UpgradeWidgetTest, SmallIconsFadeAtTheEndsAndBothGrowTowardsTheMiddle) {
    // Small icons are half as high as large ones here.
    struct Case {
        int x;
        float opacity;
        float large;
        float small;
    };
    const Case cases[] = {
        {90, 0.0f, 0.5f, 1.0f},    {173, 0.5f, 0.5f, 1.0f},
        {256, 1.0f, 0.5f, 1.0f},   {300, 1.0f, 0.5859375f, 1.0859375f},
        {384, 1.0f, 0.75f, 1.25f}, {512, 1.0f, 1.0f, 1.0f},
        {640, 1.0f, 0.75f, 1.25f}, {768, 1.0f, 0.5f, 1.0f},
        {851, 0.5f, 0.5f, 1.0f},   {934, 0.0f, 0.5f, 1.0f},
        {60, 1.0f, 0.5f, 1.0f},
    };
    UpgradeItem& item = *carousel->GetItems()[3];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        item.SetX(c.x);
        EXPECT_NEAR(item.GetSmallHolder()->GetOpacity(), c.opacity, 1e-5f);
        EXPECT_FLOAT_EQ(item.GetLargeHolder()->GetOpacity(), 1.0f);
        EXPECT_NEAR(item.GetLargeHolder()->GetScale().x, c.large, 1e-5f);
        EXPECT_NEAR(item.GetLargeHolder()->GetScale().y, c.large, 1e-5f);
        EXPECT_NEAR(item.GetSmallHolder()->GetScale().x, c.small, 1e-5f);
        EXPECT_FLOAT_EQ(item.GetSmallHolder()->GetScale().z, 1.0f);
        EXPECT_FLOAT_EQ(item.GetLargeHolder()->GetPosition().x, static_cast<float>(c.x));
        const bool middle = c.x >= 413 && c.x <= 611;
        EXPECT_EQ(item.GetLargeIcon()->IsVisible(), middle);
        EXPECT_EQ(item.GetSmallIcon()->IsVisible(), !middle);
    }
}

TEST_F(UpgradeWidgetTest, AnItemBeyondTheWindowHidesAndShowsAgainAsItsPlaceHasIt) {
    UpgradeItem& first = *carousel->GetItems()[0];
    UpgradeItem& second = *carousel->GetItems()[1];
    Step(0.0f);
    // Kind 0 leaves on the left (x 62), kind 1 comes to 318: small.
    Drag(-450.0f);
    Step(0.0f);
    EXPECT_FALSE(first.GetLargeIcon()->IsVisible());
    EXPECT_FALSE(first.GetSmallIcon()->IsVisible());
    EXPECT_TRUE(second.GetSmallIcon()->IsVisible());
    // Another frame outside keeps it hidden.
    Step(0.0f);
    EXPECT_FALSE(first.GetSmallIcon()->IsVisible());
    // Straight back to the middle in one move: large again, not the small
    // face it had when it left.
    ASSERT_EQ(manager.OnMouseDrag(kOnStrip), QN_OK);
    Step(0.0f);
    EXPECT_TRUE(first.GetLargeIcon()->IsVisible());
    EXPECT_FALSE(first.GetSmallIcon()->IsVisible());
    // Back in at the window's edge: small, as outside the middle.
    ASSERT_EQ(manager.OnMouseDrag(input::Point{kOnStrip.x - 421.0f, kOnStrip.y}), QN_OK);
    Step(0.0f);
    EXPECT_EQ(first.GetX(), 91);
    EXPECT_TRUE(first.GetSmallIcon()->IsVisible());
    EXPECT_FALSE(first.GetLargeIcon()->IsVisible());
    ASSERT_EQ(manager.OnMouseUp(kOnStrip, 1), QN_OK);
}

TEST_F(UpgradeWidgetTest, TheKindNamesOfTheIconEntries) {
    const wchar_t* const kinds[] = {L"time", L"lightning", L"chain_light", L"bomb", L"chain_bomb", L"slot", L"luck"};
    for (int kind = 0; kind < 7; ++kind) EXPECT_EQ(UpgradeKindName(kind), kinds[kind]);
    EXPECT_EQ(UpgradeKindName(7), L"");
    EXPECT_EQ(UpgradeKindName(-1), L"");
}

}  // namespace
