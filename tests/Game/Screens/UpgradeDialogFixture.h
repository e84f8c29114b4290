#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Layer/ImageLayer.h"
#include "Game/Screens/dialogs/ZorvekDialog.h"
#include "Game/Screens/shop/UpgradeDialog.h"
#include "ShopFixture.h"

namespace screenstest {

// Where the done button would lead, recorded.
class RecordingLinks : public UpgradeDialogLinks {
public:
    struct Call {
        std::string to;
        int level;
        widget::Dialog* from;
    };
    QNResultEnum OpenLevelStart(int level, widget::Dialog* from) override {
        calls.push_back(Call{"level start", level, from});
        return QN_OK;
    }
    QNResultEnum OpenLevelSelect(widget::Dialog* from) override {
        calls.push_back(Call{"level map", -1, from});
        return QN_OK;
    }
    std::vector<Call> calls;
};

// A dialog the shop can replace: the level summary's stand-in.
class PlainDialog : public ZorvekDialog {
public:
    PlainDialog() { SetHitRect(math::Rect{200, 150, 600, 400}); }
};

inline constexpr input::Point kPlus{598.0f, 433.0f};
inline constexpr input::Point kDone{512.0f, 714.0f};
inline constexpr input::Point kTutorialNext{704.0f, 645.0f};

class UpgradeDialogFixture : public ShopFixture {
protected:
    // The shop added over nothing and shown, its tutorial done unless asked.
    UpgradeDialog* OpenShop(bool tutorialDone = true) {
        if (tutorialDone) profile->SetTutorialComplete(kUpgradeTutorial);
        EXPECT_NE(AddDialog(new UpgradeDialog()), nullptr);
        return Shown();
    }
    // The one shop on the screen after an update, leading to the links.
    UpgradeDialog* Shown() {
        Run(1);
        std::vector<UpgradeDialog*> shops = FramesOf<UpgradeDialog>();
        EXPECT_EQ(shops.size(), 1u);
        if (shops.size() != 1) return nullptr;
        shops[0]->SetLinks(&links);
        return shops[0];
    }
    // The shown shop's done button asks, once, for the dialog given in the
    // shop's place; the shop then closes and goes.
    void ExpectDoneLeadsTo(const std::string& to, int level) {
        UpgradeDialog* shop = Shown();
        ASSERT_NE(shop, nullptr);
        Click(kDone);
        ASSERT_EQ(links.calls.size(), 1u);
        EXPECT_EQ(links.calls[0].to, to);
        EXPECT_EQ(links.calls[0].level, level);
        EXPECT_EQ(links.calls[0].from, shop) << "in the shop's place";
        ASSERT_EQ(shop->Close(true), QN_OK);
        Run(12);
        EXPECT_TRUE(FramesOf<UpgradeDialog>().empty());
    }
    int VisibleDots(const UpgradeDialog& shop) const {
        int count = 0;
        for (const BuiltLayer<layer::ImageLayer>& dot : shop.GetLevelDots()) count += dot.layer->IsVisible() ? 1 : 0;
        return count;
    }
    static bool PlusShown(const UpgradeDialog& shop) { return shop.GetPlusButton()->gui::GameControl::IsVisible(); }

    RecordingLinks links;
};

}  // namespace screenstest
