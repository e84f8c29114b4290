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

}  // namespace support
