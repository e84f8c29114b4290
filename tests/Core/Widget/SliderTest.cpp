/*
 * Checks when a slider stores a new value relative to telling its listener, that a value refused
 * by the listener is not stored, and that a slider with no listener passes its changes to
 * delegates set on it. Watcher and ViewSlider write into one vector, so the test can compare the
 * order of listener calls and view refreshes.
 */
#include "Core/Widget/Slider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using widget::Slider;

// Logs what it hears with the value the slider held at that moment.
class Watcher : public widget::SliderListener {
public:
    QNResultEnum OnValueChanged(Slider* slider, float value) override {
        // Each entry pairs the reported value with GetValue() at call time, so "changed 0.5 over
        // 0.25" shows the old value is still stored while the listener runs.
        heard.push_back("changed " + std::to_string(value) + " over " + std::to_string(slider->GetValue()));
        // Only the changed notification can be refused; the test uses this to check that the
        // slider then keeps its old value.
        return refuse ? QN_FAIL : QN_OK;
    }
    QNResultEnum OnValueChanging(Slider* slider, float value) override {
        heard.push_back("changing " + std::to_string(value) + " over " + std::to_string(slider->GetValue()));
        return QN_OK;
    }
    std::vector<std::string> heard;
    bool refuse = false;
};

class ViewSlider : public Slider {
public:
    explicit ViewSlider(std::vector<std::string>* heard) : mHeard(heard) {}
    // Logs into the watcher's vector, so the entry falls after the listener's and shows the value
    // already stored by the time the view refreshes.
    QNResultEnum UpdateView() override {
        mHeard->push_back("view " + std::to_string(GetValue()));
        return QN_OK;
    }

private:
    std::vector<std::string>* mHeard;
};

TEST(SliderTest, TheListenerHearsANewValueWhileTheOldOneIsStillStored) {
    Watcher watcher;
    ViewSlider slider(&watcher.heard);
    slider.SetSliderListener(&watcher);
    ASSERT_EQ(slider.SetValueSilently(0.25f, false), QN_OK);
    ASSERT_EQ(slider.SetValueChanged(0.5f, true), QN_OK);
    // With false as the second argument no "view" entry follows, unlike the call above.
    ASSERT_EQ(slider.SetValueChanging(0.75f, false), QN_OK);
    EXPECT_EQ(watcher.heard, (std::vector<std::string>{"changed 0.500000 over 0.250000", "view 0.500000",
                                                       "changing 0.750000 over 0.500000"}));
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.75f);

    watcher.refuse = true;
    EXPECT_EQ(slider.SetValueChanged(0.1f, true), QN_FAIL);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.75f) << "a refused value is not stored";
    EXPECT_TRUE(slider.IsCaptureOnPress());
}

TEST(SliderTest, ByDefaultTheSliderPassesItsChangesToItsDelegates) {
    std::vector<std::string> heard;
    struct Target {
        std::vector<std::string>* heard;
        QNResultEnum Changed(Slider*, float v) {
            heard->push_back("changed " + std::to_string(v));
            return QN_OK;
        }
        QNResultEnum Changing(Slider*, float v) {
            heard->push_back("changing " + std::to_string(v));
            return QN_OK;
        }
    } target{&heard};
    using Member = base::MemberDelegate2<Target, Slider*, float, QNResultEnum>;
    Slider slider;
    // With neither a listener nor a delegate set, the call still returns QN_OK.
    EXPECT_EQ(slider.SetValueChanged(0.5f, true), QN_OK) << "no delegate yet";
    slider.SetValueChangedDelegate(Slider::ValueDelegatePtr(new Member(&target, &Target::Changed)));
    slider.SetValueChangingDelegate(Slider::ValueDelegatePtr(new Member(&target, &Target::Changing)));
    ASSERT_EQ(slider.SetValueChanging(0.25f, true), QN_OK);
    ASSERT_EQ(slider.SetValueChanged(1.0f, true), QN_OK);
    EXPECT_EQ(heard, (std::vector<std::string>{"changing 0.250000", "changed 1.000000"}));
}

}  // namespace
