#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/ui/GameShared.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/NullRender.h"
#include "support/PictureFolder.h"
#include "support/RecordingSoundSink.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"
#include "tools/RequiredNamesCheck.h"

namespace screenstest {

using support::PictureEntry;
using support::WritePicture;

// A null renderer and a frame manager published as the game's, with the
// screens' sounds recorded. Every name the screens ask for, sounds
// included, must be a required one; a picture the test writes for itself
// is allowed with AllowPicture.
class ScreensFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(render.initResult, QN_OK);
        game::gRender = &render;
        game::gFrameManager = &manager;
        game::gUiSounds = &sounds;
    }
    void TearDown() override {
        for (const support::RecordingSoundSink::Call& call : sounds.calls) names.Add(base::NameKind::Sound, call.name);
        names.Check();
        game::ClearPublished();
    }

    // A test font written into the folder as "font/<name>", allowed by the
    // name check and loaded over the test's renderer.
    void LoadTestFont(const std::string& name, resource::ResourcePtr<render::BMFont>* out) {
        support::WriteTestFont(folder.Path() + "font/", name);
        names.Allow(base::NameKind::File, L"font/" + base::ToWide(name, base::ENCODING_UTF8) + L".fnt");
        *out = resource::ResourceManager::Instance()->Get<render::BMFont>(L"font/" +
                                                                          base::ToWide(name, base::ENCODING_UTF8));
        ASSERT_TRUE(*out);
        (*out)->SetRender(&render);
        ASSERT_EQ((*out)->Load(), QN_OK);
    }

    // A dialog initialised and added over the others, as the game's navigator
    // shows one; a dialog that cannot be set up is deleted, and null comes
    // back.
    template <class D>
    D* AddDialog(D* dialog) {
        if (static_cast<widget::Dialog*>(dialog)->Init() != QN_OK || manager.AddModalFrame(dialog, true) != QN_OK) {
            delete dialog;
            return nullptr;
        }
        return dialog;
    }

    std::unique_ptr<file::ImageContainer> Open(const std::wstring& path) {
        return std::unique_ptr<file::ImageContainer>(file::FileManager::Instance()->OpenImageContainer(path));
    }

    tools_test::RequiredNamesCheck names;
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    support::NullRender render;
    widget::FrameManager manager;
    support::RecordingSoundSink sounds;
};

}  // namespace screenstest
