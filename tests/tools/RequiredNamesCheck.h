#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core/Base/NameRecorder.h"
#include "tools/datacheck/RequiredData.h"
#include "tools/datacheck/RequiredNames.h"

namespace tools_test {

// Records every name the code under test asks the data set for, from its
// construction on (debug builds). Check fails the test for each name the
// data check's table lacks: the data check would not prove it exists, and
// the game would quietly go without it.
class RequiredNamesCheck {
public:
    RequiredNamesCheck() { base::NameRecorder::Start(); }
    ~RequiredNamesCheck() {
        if (!mChecked) static_cast<void>(base::NameRecorder::Stop());
    }
    RequiredNamesCheck(const RequiredNamesCheck&) = delete;
    RequiredNamesCheck& operator=(const RequiredNamesCheck&) = delete;

    // A picture the test made for itself: what is asked of it is the test's.
    void AllowPicture(const std::wstring& path) { mOwnPictures.push_back(path); }
    // One name of the test's own: a file it wrote, a name it asks for to see
    // what a missing one does.
    void Allow(base::NameKind kind, const std::wstring& name, const std::wstring& scope = std::wstring()) {
        mOwnNames.push_back(base::RecordedName{kind, scope, name});
    }
    // A name that reached a test's fake (a recording sound sink) instead of
    // the engine's table.
    void Add(base::NameKind kind, const std::wstring& name) { base::NameRecorder::Record(kind, name); }

    // Stops recording and adds a failure for every name not required. Once.
    void Check() {
        if (mChecked) return;
        mChecked = true;
        std::vector<base::RecordedName> names = base::NameRecorder::Stop();
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const base::RecordedName& name) {
                                       return std::find(mOwnNames.begin(), mOwnNames.end(), name) != mOwnNames.end();
                                   }),
                    names.end());
        for (const std::string& fault : tools::NamesNotRequired(names, tools::GetRequiredData(), mOwnPictures))
            ADD_FAILURE() << fault;
    }

private:
    std::vector<std::wstring> mOwnPictures;
    std::vector<base::RecordedName> mOwnNames;
    bool mChecked = false;
};

}  // namespace tools_test
