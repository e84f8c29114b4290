/*
 * Checks how AudioFailureFilter::Pass turns failure reasons into lines to log: a reason passes the
 * first time its kind is seen and is dropped after that. Digits do not count toward a kind, so
 * handles and sizes merge, while the call name and other words keep kinds apart. An empty reason
 * still counts as one kind. Past kMaxKinds kinds, the next new kind is logged once with a note,
 * and later new kinds are dropped.
 */
#include "Core/Sound/Sound.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A failure is logged at its first reason of a kind; the numbers in it
// (handles, sizes) make no new kind, and the kinds kept are bounded.
TEST(AudioFailureFilter, PassesTheFirstReasonOfEachKindUpToABound) {
    std::vector<std::string> manyKinds;
    std::vector<std::string> manyKindsLogged;
    for (std::size_t i = 0; i < AudioFailureFilter::kMaxKinds + 3; ++i) {
        // Reasons differ by their run of x's, not by their number, so each index gives a new kind.
        // Each is fed twice to check that the repeat is dropped.
        const std::string reason = "ChannelPlay: reason " + std::string(i + 1, 'x') + " 7";
        manyKinds.push_back(reason);
        manyKinds.push_back(reason);
        if (i < AudioFailureFilter::kMaxKinds) manyKindsLogged.push_back(reason);
    }
    // kMaxKinds + 1 x's is the first kind over the bound and the only one logged with the note.
    // The two kinds after it log nothing.
    manyKindsLogged.push_back("ChannelPlay: reason " + std::string(AudioFailureFilter::kMaxKinds + 1, 'x') +
                              " 7 (further kinds of audio failure are not logged)");
    struct Case {
        const char* title;
        std::vector<std::string> reasons;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"the same reason every turn",
         {"Pause: SDL: busy", "Pause: SDL: busy", "Pause: SDL: busy"},
         {"Pause: SDL: busy"}},
        {"a stale handle of every voice",
         {"ChannelPlay: no channel 12", "ChannelPlay: no channel 13", "ChannelPlay: no channel 140"},
         {"ChannelPlay: no channel 12"}},
        {"one handle, two calls",
         {"ChannelPlay: no channel 12", "ChannelStop: no channel 12"},
         {"ChannelPlay: no channel 12", "ChannelStop: no channel 12"}},
        {"other words",
         {"Init: SDL: no device", "Init: SDL: no driver", "Init: SDL: no device"},
         {"Init: SDL: no device", "Init: SDL: no driver"}},
        {"numbers alone tell apart no kinds",
         {"SampleLoad: 10 of 20", "SampleLoad: 11 of 2000"},
         {"SampleLoad: 10 of 20"}},
        {"an empty reason", {"", ""}, {""}},
        {"more kinds than are kept", manyKinds, manyKindsLogged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case gets a fresh filter, so kinds seen in one case do not carry into the next.
        AudioFailureFilter filter;
        std::vector<std::string> logged;
        for (const std::string& reason : c.reasons)
            if (const std::optional<std::string> line = filter.Pass(reason)) logged.push_back(*line);
        EXPECT_EQ(logged, c.logged);
    }
}

}  // namespace
