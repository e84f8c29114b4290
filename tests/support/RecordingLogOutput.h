#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Log.h"

namespace support {

// A log output that records every text it receives. The log owns the output,
// so the texts live in a list the test keeps.
class RecordingLogOutput : public base::LogOutput {
public:
    explicit RecordingLogOutput(std::shared_ptr<std::vector<std::wstring>> texts) : mTexts(std::move(texts)) {}
    void Write(const std::wstring& text) override { mTexts->push_back(text); }

private:
    std::shared_ptr<std::vector<std::wstring>> mTexts;
};

// The main log keeps its outputs for the life of the process, so a program's
// fixtures share one recorder, added at the first call; each test empties it.
inline std::shared_ptr<std::vector<std::wstring>> SharedMainLogTexts() {
    static std::shared_ptr<std::vector<std::wstring>> texts = [] {
        auto list = std::make_shared<std::vector<std::wstring>>();
        base::MainLog::Get().AddOutput(new RecordingLogOutput(list));
        return list;
    }();
    return texts;
}

}  // namespace support
