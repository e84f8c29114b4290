#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/GameShared.h"
#include "support/ImageFiles.h"
#include "support/NullRender.h"
#include "support/RecordingSoundSink.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace screenstest {

struct PictureEntry {
    std::string name;
    int x, y, width, height;
};

// Writes the layered picture folder+path: opaque grey images of the
// entries' sizes.
inline void WritePicture(const std::string& folder, const std::string& path, const std::vector<PictureEntry>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Layers>\n";
    int index = 0;
    for (const PictureEntry& e : entries) {
        xml += "<Layer name=\"" + e.name + "\" x=\"" + std::to_string(e.x) + "\" y=\"" + std::to_string(e.y) +
               "\" width=\"" + std::to_string(e.width) + "\" height=\"" + std::to_string(e.height) + "\" ind=\"" +
               std::to_string(index++) + "\"/>\n";
        support::WriteFileBytes(
            folder + path + "/" + e.name + ".png",
            support::PngBytes(e.width, e.height,
                              std::vector<uint32_t>(static_cast<std::size_t>(e.width * e.height), 0xFF808080u)));
    }
    support::WriteFileBytes(folder + path + "/layers.xml", xml + "</Layers>\n");
}

// A null renderer and a frame manager published as the game's, with the
// screens' sounds recorded.
class ScreensFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(render.initResult, QN_OK);
        game::gRender = &render;
        game::gFrameManager = &manager;
        game::gUiSounds = &sounds;
    }
    void TearDown() override { game::ClearPublished(); }

    std::unique_ptr<file::ImageContainer> Open(const std::wstring& path) {
        return std::unique_ptr<file::ImageContainer>(file::FileManager::Instance()->OpenImageContainer(path));
    }

    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    support::NullRender render;
    widget::FrameManager manager;
    support::RecordingSoundSink sounds;
};

}  // namespace screenstest
