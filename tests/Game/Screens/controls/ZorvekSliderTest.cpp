/*
 * Tests ZorvekSlider, a slider built from the bar, knob and frame pieces of a picture. It maps
 * values from 0 to 1 onto a knob track, glides the knob with easing to a press on the bar, and
 * follows a drag. The fixture writes the picture, hosts each slider in a dialog and listens with a
 * Recorder. The Recorder stores every changing and changed report along with the number of click
 * sounds heard by then. A derived fixture also loads a particle file, so the slider's spark
 * emitter can be checked while the slider is used.
 */
#include "Game/Screens/controls/ZorvekSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Strings.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/Dialog.h"
#include "Fx/ParticleFileWriter.h"
#include "ScreensFixture.h"
#include "support/ImageFiles.h"

namespace {

using input::Point;

// What the slider reported, and how many clicks had sounded by then.
struct Report {
    // True for a final OnValueChanged report, false for an in-between OnValueChanging one.
    bool changed;
    float value;
    // The click count when the report arrived, which shows whether the value came before or after
    // the sound.
    std::size_t clicks;
};

class Recorder : public widget::SliderListener {
public:
    // The sound sink is borrowed and must outlive the recorder.
    explicit Recorder(const support::RecordingSoundSink* sounds) : mSounds(sounds) {}
    QNResultEnum OnValueChanged(widget::Slider*, float value) override {
        reports.push_back({true, value, mSounds->Count(L"button_click")});
        return QN_OK;
    }
    QNResultEnum OnValueChanging(widget::Slider*, float value) override {
        reports.push_back({false, value, mSounds->Count(L"button_click")});
        return QN_OK;
    }
    // Counts only the final reports; tests expect exactly one per release.
    int Changed() const {
        int n = 0;
        for (const Report& r : reports) n += r.changed ? 1 : 0;
        return n;
    }
    std::vector<Report> reports;

private:
    const support::RecordingSoundSink* mSounds;
};

// The picture "data/gui/s": a 300 x 20 bar at (100, 300), a 40 x 40 knob
// and a frame strip above the bar. The control centres on (250, 305): the
// bar starts at x -150 in it, the knob's track runs from -130 to 128
// (258 units), so a value v stands at 250 - 130 + 258 v on the screen.
constexpr float kCentreX = 250.0f;
constexpr float kLowest = -130.0f;
constexpr float kHighest = 128.0f;
// Halfway down the bar, which spans 300 to 320 on the screen, so presses at this height land on
// it.
constexpr float kKnobY = 310.0f;

// From a value to a screen x: 0.5 gives 250 - 130 + 129 = 249, and 1 gives 378.
float ScreenX(float value) { return kCentreX + kLowest + (kHighest - kLowest) * value; }

class ZorvekSliderTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        names.AllowPicture(L"data/gui/s");
        // Besides the main pieces, two narrow bars test a track with no travel: flat/bar is 42
        // wide, the knob's 40 plus 2, and short/bar is 30, narrower than the knob. The frame strip
        // spans y 280 to 288, above the bar.
        screenstest::WritePicture(folder.Path(), "data/gui/s",
                                  {{"s/bar", 100, 300, 300, 20},
                                   {"s/knob", 150, 290, 40, 40},
                                   {"s/frame", 100, 280, 300, 8},
                                   {"flat/bar", 100, 500, 42, 20},
                                   {"short/bar", 100, 600, 30, 20}});
        // The fixture owns the picture; TearDown removes the frames before dropping it.
        picture = Open(L"data/gui/s");
        ASSERT_TRUE(picture);
        ASSERT_NO_FATAL_FAILURE(AddHostDialog(&dialog));
    }
    void TearDown() override {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        picture.reset();
        ScreensFixture::TearDown();
    }

    // Loads from the shared picture with the given bar and the common knob and frame. Each slider
    // is added to the host dialog with the recorder listening, and a failed step is only recorded
    // as a failure, not a stop.
    ZorvekSlider* AddSlider(const std::wstring& bar = L"s/bar") {
        auto* slider = new ZorvekSlider();
        EXPECT_EQ(slider->Load(picture.get(), bar, L"s/knob", L"s/frame"), QN_OK);
        EXPECT_EQ(dialog->AddChild(slider), QN_OK);
        slider->SetSliderListener(&recorder);
        return slider;
    }
    void Run(float seconds, float dt = 0.05f) {
        // The 1e-4 margin keeps float sums from adding a step: Run(0.1f) with 0.05 s steps runs
        // two updates, not three.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) ASSERT_EQ(manager.Update(dt), QN_OK);
    }

    std::unique_ptr<file::ImageContainer> picture;
    widget::Dialog* dialog = nullptr;
    // Built from the base fixture's sound sink, which exists before this member is initialised.
    Recorder recorder{&sounds};
};

// On the 258-unit track, 0.5 puts the knob at -130 + 129 = -1, and 0.25 at -130 + 64.5 = -65.5.
// Values outside 0 to 1 stop at the track's ends and map back to 0 or 1.
TEST_F(ZorvekSliderTest, ValuesAndKnobPositionsMapOntoTheTrackAndTheKnobNeverLeavesIt) {
    ZorvekSlider* slider = AddSlider();
    EXPECT_FLOAT_EQ(slider->GetLowestX(), kLowest);
    EXPECT_FLOAT_EQ(slider->GetHighestX(), kHighest);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f) << "the maximum until the owner sets a value";
    EXPECT_FLOAT_EQ(slider->GetKnobX(), kHighest);

    struct Case {
        float value;
        float knob;  // where the value puts the knob
        float back;  // the value of that position
    };
    const Case cases[] = {
        {0.0f, kLowest, 0.0f},  {1.0f, kHighest, 1.0f}, {0.5f, -1.0f, 0.5f},
        {0.25f, -65.5f, 0.25f}, {1.5f, kHighest, 1.0f},  // beyond the maximum: the end of the track
        {-0.5f, kLowest, 0.0f},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(slider->SetValueSilently(c.value, true), QN_OK);
        EXPECT_FLOAT_EQ(slider->GetKnobX(), c.knob) << c.value;
        EXPECT_FLOAT_EQ(slider->ValueAt(slider->GetKnobX()), c.back) << c.value;
        // The bar shows its image up to the knob.
        EXPECT_FLOAT_EQ(slider->GetBar()->GetSourceWidth(), c.knob + 150.0f) << c.value;
        EXPECT_FLOAT_EQ(slider->GetBar()->GetSourceHeight(), 20.0f) << c.value;
    }
    EXPECT_FLOAT_EQ(slider->ValueAt(kHighest + 50.0f), 1.0f);
    EXPECT_FLOAT_EQ(slider->ValueAt(kLowest - 50.0f), 0.0f);
    EXPECT_TRUE(recorder.reports.empty()) << "setting a value reports nothing";

    // A bar as wide as the knob and 2, or narrower: no travel, every
    // position is the minimum and the knob stands at the track's start.
    for (const wchar_t* bar : {L"flat/bar", L"short/bar"}) {
        ZorvekSlider* flat = AddSlider(bar);
        // Both ends of the track coincide, so every x maps to 0 and every value to the start.
        EXPECT_FLOAT_EQ(flat->GetHighestX(), flat->GetLowestX());
        for (float x : {-100.0f, 0.0f, flat->GetLowestX(), 300.0f}) EXPECT_FLOAT_EQ(flat->ValueAt(x), 0.0f);
        for (float v : {0.0f, 0.5f, 1.0f}) EXPECT_FLOAT_EQ(flat->PositionOf(v), flat->GetLowestX());
    }
    // A range of one value puts the knob at the track's start.
    slider->SetMinimum(1.0f);
    EXPECT_FLOAT_EQ(slider->PositionOf(1.0f), kLowest);
}

// An empty or unknown name for any of the three pieces must make Load fail. Each slider lives on
// the stack and is never added to the dialog.
TEST_F(ZorvekSliderTest, ASliderWithoutItsPiecesCannotBeLoaded) {
    struct Case {
        const wchar_t* bar;
        const wchar_t* knob;
        const wchar_t* frame;
    };
    const Case cases[] = {
        {L"", L"s/knob", L"s/frame"},       {L"s/bar", L"", L"s/frame"},       {L"nothing", L"s/knob", L"s/frame"},
        {L"s/bar", L"nothing", L"s/frame"}, {L"s/bar", L"s/knob", L"nothing"},
    };
    for (const Case& c : cases) {
        ZorvekSlider slider;
        EXPECT_NE(slider.Load(picture.get(), c.bar, c.knob, c.frame), QN_OK)
            << "bar \"" << base::ToNarrow(c.bar, base::ENCODING_UTF8) << "\" knob \""
            << base::ToNarrow(c.knob, base::ENCODING_UTF8) << "\"";
    }
}

TEST_F(ZorvekSliderTest, APressOnTheBarGlidesTheKnobThereEasedAndReportsTheEndOnce) {
    struct Case {
        const char* name;
        float releaseAfter;  // seconds after the press
    };
    // The knob stands 100 units right of the press: half a second.
    for (const Case& c : {Case{"released during the glide", 0.2f}, Case{"held past its end", 0.7f}}) {
        ZorvekSlider* slider = AddSlider();
        recorder.reports.clear();
        sounds.calls.clear();
        const float start = slider->GetKnobX();
        const Point press{kCentreX + start - 100.0f, kKnobY};
        ASSERT_EQ(manager.OnMouseDown(press, 1), QN_OK) << c.name;
        EXPECT_FLOAT_EQ(slider->GetGlideDuration(), 0.5f) << c.name;

        ASSERT_NO_FATAL_FAILURE(Run(0.1f));
        // Eased in: after a fifth of the time well under a fifth of the way.
        const float eased = 100.0f * (0.5f - std::cos(3.14159265f * 0.2f) / 2.0f);
        EXPECT_NEAR(slider->GetKnobX(), start - eased, 0.01f) << c.name;
        ASSERT_NO_FATAL_FAILURE(Run(0.15f));
        EXPECT_NEAR(slider->GetKnobX(), start - 50.0f, 0.01f) << "halfway at half the time: " << c.name;

        // Runs the rest of the time up to releaseAfter. For the 0.7 s case that is the 0.45 s left
        // after the two runs above; a time already passed runs no step.
        ASSERT_NO_FATAL_FAILURE(Run(c.releaseAfter - 0.25f));
        ASSERT_EQ(manager.OnMouseUp(press, 1), QN_OK) << c.name;
        ASSERT_NO_FATAL_FAILURE(Run(1.0f));

        EXPECT_FLOAT_EQ(slider->GetKnobX(), start - 100.0f) << c.name;
        ASSERT_FALSE(recorder.reports.empty()) << c.name;
        const Report& last = recorder.reports.back();
        EXPECT_EQ(recorder.Changed(), 1) << c.name;
        EXPECT_TRUE(last.changed) << c.name;
        EXPECT_FLOAT_EQ(last.value, slider->ValueAt(start - 100.0f)) << c.name;
        EXPECT_FLOAT_EQ(slider->GetValue(), last.value) << c.name;
        // The final report arrives before the click sounds, though one click follows it.
        EXPECT_EQ(last.clicks, 0u) << "the value comes before the click: " << c.name;
        EXPECT_EQ(sounds.Count(L"button_click"), 1u) << c.name;
        // On the way only changing values, falling with the knob.
        for (std::size_t i = 1; i + 1 < recorder.reports.size(); ++i) {
            EXPECT_FALSE(recorder.reports[i].changed) << c.name;
            EXPECT_LE(recorder.reports[i].value, recorder.reports[i - 1].value) << c.name;
        }
        EXPECT_FALSE(slider->IsDragging()) << c.name;
        // The slider is removed and deleted here, so the next case works on a fresh one.
        static_cast<void>(dialog->RemoveChild(slider, true));
        delete slider;
    }
}

TEST_F(ZorvekSliderTest, AHeldPressOnTheBarDragsTheKnobOnceTheGlideHasEnded) {
    ZorvekSlider* slider = AddSlider();
    // The press at value 0.5 is on the bar but not on the knob, which stands at 1, so a glide
    // starts.
    const Point press{(ScreenX(0.5f)), kKnobY};
    ASSERT_EQ(manager.OnMouseDown(press, 1), QN_OK);
    // A drag during the glide moves its target.
    ASSERT_EQ(manager.OnMouseDrag(Point{(ScreenX(0.4f)), kKnobY}), QN_OK);
    ASSERT_NO_FATAL_FAILURE(Run(1.0f));
    // Value 0.4 stands at -130 + 103.2 = -26.8 in the control; the glide ends near the moved
    // target.
    EXPECT_NEAR(slider->GetKnobX(), ScreenX(0.4f) - kCentreX, 0.5f);
    EXPECT_EQ(recorder.Changed(), 0) << "still held";
    EXPECT_FLOAT_EQ(slider->GetPress(), 1.0f) << "the knob is held down";

    // Positions now count as they are: the knob goes under the pointer.
    const Point to{(ScreenX(0.2f)), kKnobY + 40.0f};
    ASSERT_EQ(manager.OnMouseDrag(to), QN_OK);
    EXPECT_FLOAT_EQ(slider->GetKnobX(), to.x - kCentreX);
    EXPECT_FALSE(recorder.reports.back().changed);
    ASSERT_EQ(manager.OnMouseUp(to, 1), QN_OK);
    EXPECT_EQ(recorder.Changed(), 1);
    EXPECT_FLOAT_EQ(recorder.reports.back().value, slider->ValueAt(to.x - kCentreX));
    EXPECT_EQ(sounds.Count(L"button_click"), 1u);
    ASSERT_NO_FATAL_FAILURE(Run(0.5f));
    // The final report and the click come once, on the release; later updates add neither.
    EXPECT_EQ(recorder.Changed(), 1) << "nothing more after the release";
    EXPECT_FLOAT_EQ(slider->GetPress(), 0.0f);
}

TEST_F(ZorvekSliderTest, ADraggedKnobKeepsItsOffsetToThePointerAndStaysOnItsTrack) {
    ZorvekSlider* slider = AddSlider();
    ASSERT_EQ(slider->SetValueSilently(0.5f, true), QN_OK);
    // At value 0.5 the knob is at -1 in the control, or 249 on the screen; the press at 241 lands
    // on the knob itself, so no glide starts.
    const float knob = kCentreX + slider->GetKnobX();
    // 8 units left of the knob's grip.
    const Point press{knob - 8.0f, kKnobY};
    ASSERT_EQ(manager.OnMouseDown(press, 1), QN_OK);
    EXPECT_FALSE(slider->IsGliding());

    struct Step {
        float x;
        float knob;  // in the control
    };
    // Moves of -60, +20 and -30 carry the knob by the same amounts, keeping the 8-unit offset. The
    // two far moves clamp the knob to the track's ends.
    const Step steps[] = {
        {press.x - 60.0f, slider->GetKnobX() - 60.0f},
        {press.x + 20.0f, slider->GetKnobX() + 20.0f},
        {0.0f, kLowest},      // far beyond the start
        {1000.0f, kHighest},  // far beyond the end
        {press.x - 30.0f, slider->GetKnobX() - 30.0f},
    };
    for (const Step& s : steps) {
        // A hundred units below the bar, the drag is still followed, since only x is used.
        ASSERT_EQ(manager.OnMouseDrag(Point{s.x, kKnobY + 100.0f}), QN_OK);
        EXPECT_FLOAT_EQ(slider->GetKnobX(), s.knob) << s.x;
        ASSERT_FALSE(recorder.reports.empty());
        EXPECT_FALSE(recorder.reports.back().changed) << s.x;
        EXPECT_FLOAT_EQ(recorder.reports.back().value, slider->ValueAt(s.knob)) << s.x;
    }
    EXPECT_EQ(sounds.Count(L"button_click"), 0u);
    // Released where the last step left the knob, so the final value is that step's.
    ASSERT_EQ(manager.OnMouseUp(Point{press.x - 30.0f, kKnobY + 100}, 1), QN_OK);
    EXPECT_EQ(recorder.Changed(), 1);
    EXPECT_FLOAT_EQ(recorder.reports.back().value, slider->ValueAt(steps[4].knob));
    EXPECT_EQ(sounds.Count(L"button_click"), 1u);

    // A press on the frame is swallowed.
    const std::size_t before = recorder.reports.size();
    // The point (200, 283) lies in the frame strip, which takes the press without moving the knob,
    // reporting or clicking.
    ASSERT_EQ(manager.OnMouseDown(Point{200.0f, 283.0f}, 1), QN_OK);
    ASSERT_EQ(manager.OnMouseUp(Point{200.0f, 283.0f}, 1), QN_OK);
    ASSERT_NO_FATAL_FAILURE(Run(1.0f));
    EXPECT_EQ(recorder.reports.size(), before);
    EXPECT_EQ(sounds.Count(L"button_click"), 1u);
}

// With a particle file whose "scroll" sparks live 0.3 s.
class ZorvekSliderSparksTest : public ZorvekSliderTest {
protected:
    // Writes the particle file "fx2" with the atlas dots.png and an emitter "scroll" that emits
    // one kind 20 times a second for 1 s, each spark living 0.3 s. It allows both files, creates
    // the particle system as the registry's singleton, points it at data/fx/ and loads the file.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ZorvekSliderTest::SetUp());
        fx::ParticleFileWriter writer;
        writer.SetName("fx2");
        writer.AddAtlas("dots.png");
        fx::ParticleKind kind;
        kind.rate = 20.0f;
        kind.life = {0.3f, 0.3f};
        fx::EmitterDef scroll;
        scroll.name = "scroll";
        scroll.duration = 1.0f;
        scroll.kinds = {kind};
        ASSERT_TRUE(writer.AddEmitter(scroll));
        support::WriteFileBytes(folder.Path() + "data/fx/fx2.ptc", writer.ToString());
        support::WriteFileBytes(folder.Path() + "data/fx/dots.png",
                                support::PngBytes(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
        names.Allow(base::NameKind::File, L"data/fx/fx2.ptc");
        names.Allow(base::NameKind::File, L"data/fx/dots.png");
        system = new render::ParticleSystem(registry);  // the registry deletes it
        base::SetSingletonInstance(system);
        system->folder = "data/fx/";
        ASSERT_EQ(system->LoadFile("fx2.ptc", &render), QN_OK);
    }
    // Frames go first, then the atlases; destroying the singletons deletes the system before the
    // base teardown runs.
    void TearDown() override {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        system->UnloadAtlases();
        registry.DestroySingletons();
        ZorvekSliderTest::TearDown();
    }

    base::SingletoneRegistry registry;
    render::ParticleSystem* system = nullptr;
};

// Each step runs 2 s before its check, far longer than a spark's 0.3 s life, so a stopped emitter
// has run out. Hovering and a press with a glide start the sparks; leaving, and a release far away
// after the glide, stop them.
TEST_F(ZorvekSliderSparksTest, SparksPlayWhileTheSliderIsInUseAndRunOutOnceWhenItIsNot) {
    ZorvekSlider* slider = AddSlider();
    render::ParticleEmitter* emitter = slider->GetEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetState(), render::PARTICLE_STOPPED);
    ASSERT_NO_FATAL_FAILURE(Run(0.2f));
    EXPECT_EQ(emitter->GetState(), render::PARTICLE_STOPPED) << "nothing before use";

    // The knob sits at the default value 1, so this point hovers over it.
    const Point onKnob{(ScreenX(1.0f)), kKnobY};
    const Point away{700.0f, 700.0f};
    struct Step {
        const char* what;
        std::function<void()> act;
        int state;
    };
    const std::vector<Step> steps = {
        {"hovered", [&] { ASSERT_EQ(manager.OnMouseMove(onKnob), QN_OK); }, render::PARTICLE_PLAYING},
        {"left: the sparks run out and stay out", [&] { ASSERT_EQ(manager.OnMouseMove(away), QN_OK); },
         render::PARTICLE_STOPPED},
        {"pressed on the bar and moved off while it glides",
         [&] {
             // A press at value 0 while the knob is at 1 starts a glide along the whole track, and
             // the drag moves off during it.
             ASSERT_EQ(manager.OnMouseDown(Point{(ScreenX(0.0f)), kKnobY}, 1), QN_OK);
             ASSERT_EQ(manager.OnMouseDrag(away), QN_OK);
         },
         render::PARTICLE_PLAYING},
        {"released far away after the glide", [&] { ASSERT_EQ(manager.OnMouseUp(away, 1), QN_OK); },
         render::PARTICLE_STOPPED},
    };
    for (const Step& s : steps) {
        s.act();
        ASSERT_NO_FATAL_FAILURE(Run(2.0f));
        EXPECT_EQ(emitter->GetState(), s.state) << s.what;
        EXPECT_EQ(slider->AreParticlesPlaying(), s.state == render::PARTICLE_PLAYING) << s.what;
    }
    // The sparks follow the knob.
    float x = 0.0f, y = 0.0f;
    // The emitter's position is compared with the knob's x in the control's coordinates.
    emitter->GetPosition(x, y);
    EXPECT_FLOAT_EQ(x, slider->GetKnobX());
}

}  // namespace
