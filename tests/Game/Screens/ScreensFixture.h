#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Strings.h"
#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/Dialog.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/PictureFolder.h"
#include "support/PublishedUiFixture.h"

namespace screenstest {

using support::PictureEntry;
using support::WritePicture;

// The game's UI published over a null renderer (support::PublishedUiFixture),
// with the screens' fonts, dialogs and pictures at hand.
class ScreensFixture : public support::PublishedUiFixture {
protected:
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
};

}  // namespace screenstest
