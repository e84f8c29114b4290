/*
 * Tests the splash screen on two levels. The static ReadLogoList turns the text of the logo list
 * into a fixed set of five name slots, and Alpha gives a logo's opacity at a time within its two
 * seconds. A SplashScreen frame added to the manager reads logo/logo.ini and its pictures from the
 * test folder. It shows each logo in turn as OnUpdate runs, then calls its callback once. The
 * fixture writes the list and pictures, counts callback calls in finished, and removes any splash
 * left at teardown.
 */
#include "Game/Screens/app/SplashScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Layer/ImageLayer.h"
#include "ScreensFixture.h"
#include "support/ImageFiles.h"
#include "support/RecordingLogOutput.h"

namespace {

using Slots = SplashScreen::Slots;

// Names are trimmed of spaces, tabs and CR/LF, and empty ones are skipped. Names past the fifth
// are dropped. A second ";" starts filling again from the first slot without clearing the rest, so
// "x.png" replaces only "a.png". Text with no ";" after the label gives no names at all.
TEST(LogoListTest, NamesFillTheSlotsAsTheListFileSaysAndTheLastListWins) {
    struct Case {
        const char* text;
        Slots slots;
    };
    const Case cases[] = {
        {"LogoList; a.png, b.png\r\n", {"a.png", "b.png", "", "", ""}},
        {"LogoList;a.png,b.png,c.png,d.png,e.png,f.png", {"a.png", "b.png", "c.png", "d.png", "e.png"}},
        {"LogoList; a.png, b.png, c.png; x.png", {"x.png", "b.png", "c.png", "", ""}},
        // A trailing ";" or "," adds no empty logo that would end the list.
        {"LogoList; a.png, b.png;\n", {"a.png", "b.png", "", "", ""}},
        {"LogoList; a.png, , b.png,", {"a.png", "b.png", "", "", ""}},
        {"\tLogoList ;\t a.png \t", {"a.png", "", "", "", ""}},
        {"LogoList", {"", "", "", "", ""}},
        {"", {"", "", "", "", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplashScreen::ReadLogoList(c.text), c.slots) << c.text;
}

// A linear rise from 0 to 1 over the first half second, a hold until 1.5 s, then a linear fall to
// 0 at 2 s: 0.25 s gives 0.5, and so does 1.75 s.
TEST(LogoListTest, EachLogoFadesInAndOutOverItsTwoSeconds) {
    struct Case {
        float t, alpha;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.25f, 0.5f}, Case{0.5f, 1.0f}, Case{1.0f, 1.0f}, Case{1.5f, 1.0f},
                          Case{1.75f, 0.5f}, Case{2.0f, 0.0f}})
        EXPECT_FLOAT_EQ(SplashScreen::Alpha(c.t), c.alpha) << c.t;
}

class SplashScreenTest : public screenstest::ScreensFixture {
protected:
    void TearDown() override {
        // A splash still showing belongs to the manager.
        static_cast<void>(manager.RemoveAllFrames(true, false));
        ScreensFixture::TearDown();
    }
    // Writes the list text as given, and each named picture as a solid 4 x 3 PNG. A name in the
    // list but not in pictures stays missing on disk.
    void WriteLogos(const std::string& list, const std::vector<std::string>& pictures) {
        support::WriteFileBytes(folder.Path() + "logo/logo.ini", list);
        for (const std::string& name : pictures)
            support::WriteFileBytes(folder.Path() + "logo/" + name,
                                    support::PngBytes(4, 3, std::vector<uint32_t>(12, 0xFF336699u)));
    }
    // Frames of 0.1 s until the logos are over; the frames it took.
    int RunToEnd(SplashScreen* splash) {
        // The 1000-step cap keeps a splash that never finishes from hanging the test; the loop
        // stops on the update that calls the callback.
        int frames = 0;
        while (finished == 0 && frames < 1000) {
            EXPECT_EQ(manager.OnUpdate(0.1f), QN_OK);
            ++frames;
            // Records which logo is showing after each update that did not end the splash.
            if (finished == 0) shown.push_back(splash->GetIndex());
        }
        return frames;
    }
    // The callback counts its calls into finished. The frame goes to the manager through AddFrame,
    // and the returned pointer is only borrowed.
    SplashScreen* Add() {
        auto* splash = new SplashScreen([this] { ++finished; });
        EXPECT_EQ(manager.AddFrame(splash, false, true, false), QN_OK);
        return splash;
    }

    int finished = 0;
    std::vector<int> shown;
};

// Three logos at 2 s each make 6 s, or 60 steps of 0.1 s, plus the step that ends the splash:
// about 61. The tolerance of 2 absorbs float drift.
TEST_F(SplashScreenTest, ThreeLogosTakeSixSecondsThenTheGameIsToldOnce) {
    WriteLogos("LogoList; a.png, b.png, c.png\r\n", {"a.png", "b.png", "c.png"});
    SplashScreen* splash = Add();
    // All three pictures are expected loaded as soon as the splash is added, before any update.
    EXPECT_NE(splash->GetLogo(2), nullptr);
    const int frames = RunToEnd(splash);
    EXPECT_NEAR(frames, 61, 2) << "2 s a logo at 0.1 s a frame";
    EXPECT_EQ(finished, 1);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(manager.OnUpdate(0.1f), QN_OK);
    EXPECT_EQ(finished, 1) << "told once";
    EXPECT_TRUE(manager.GetFrames().empty()) << "the frame has gone";
}

// With the second picture missing, only the first logo's 2 s run: 20 steps plus the finishing one,
// about 21.
TEST_F(SplashScreenTest, AMissingPictureEndsTheLogosThereAndNoListEndsThemAtOnce) {
    WriteLogos("LogoList; a.png, missing.png, c.png", {"a.png", "c.png"});
    SplashScreen* splash = Add();
    EXPECT_NEAR(RunToEnd(splash), 21, 2) << "only the first logo";
    EXPECT_EQ(finished, 1);

    finished = 0;
    std::remove((folder.Path() + "logo/logo.ini").c_str());
    Add();
    EXPECT_EQ(manager.OnUpdate(0.1f), QN_OK);
    EXPECT_EQ(finished, 1) << "no logos: the menu follows on the first update";
}

TEST_F(SplashScreenTest, TheShownLogoFollowsTheFade) {
    WriteLogos("LogoList; a.png", {"a.png"});
    SplashScreen* splash = Add();
    // Three steps put the logo at 0.3 s, still in its rise: 0.3 / 0.5 gives the 0.6 opacity
    // checked below.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(manager.OnUpdate(0.1f), QN_OK);
    ASSERT_TRUE(splash->GetShown()->IsVisible());
    EXPECT_EQ(splash->GetShown()->GetImage(), splash->GetLogo(0));
    EXPECT_NEAR(splash->GetShown()->GetOpacity(), 0.6f, 1e-4f);
}

// Each list that shows no logo must produce exactly one log line containing the path
// logo/logo.ini. A list with a real logo must produce none. Lines are counted by searching for the
// path.
TEST_F(SplashScreenTest, AListThatShowsNoLogoIsReportedOnceNamingTheFile) {
    auto log = support::SharedMainLogTexts();
    struct Case {
        const char* title;
        const char* list;  // null: no list file
        std::size_t warnings;
    };
    const Case cases[] = {
        {"no list file", nullptr, 1},
        {"an empty list file", "", 1},
        {"the label alone", "LogoList;\r\n", 1},
        {"empty names only", "LogoList; , ;", 1},
        {"a logo", "LogoList; a.png", 0},
    };
    // The picture is written once; only the list file changes from case to case.
    WriteLogos("", {"a.png"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The previous case's list is deleted first, so the no-file case really has none.
        std::remove((folder.Path() + "logo/logo.ini").c_str());
        if (c.list) support::WriteFileBytes(folder.Path() + "logo/logo.ini", c.list);
        log->clear();
        finished = 0;
        Add();
        EXPECT_EQ(manager.OnUpdate(0.1f), QN_OK);
        std::size_t warnings = 0;
        for (const std::wstring& text : *log)
            if (text.find(L"logo/logo.ini") != std::wstring::npos) ++warnings;
        EXPECT_EQ(warnings, c.warnings);
        // Each case's splash is removed, so the next Add starts alone.
        static_cast<void>(manager.RemoveAllFrames(true, false));
    }
}

TEST_F(SplashScreenTest, ALogoNamedInUtf8IsFound) {
    // The same multi-byte UTF-8 name is used in the list and for the file on disk. A non-null logo
    // shows the list's name matched the file.
    WriteLogos("LogoList; d\xC3\xA9j\xC3\xA0.png", {"d\xC3\xA9j\xC3\xA0.png"});
    SplashScreen* splash = Add();
    EXPECT_NE(splash->GetLogo(0), nullptr);
}

}  // namespace
