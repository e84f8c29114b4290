#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/Layer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourcePtr.h"
#include "Core/Resource/ResourceTexture.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/NullRender.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace layertest {

// The corners of every quad a frame drew (top-left, top-right,
// bottom-right, bottom-left as the quad's indices pick them), in drawing
// order, whatever draws they were batched into.
inline std::vector<std::array<support::NullVertex, 4>> Quads(const support::NullRecord& record) {
    std::vector<std::array<support::NullVertex, 4>> quads;
    for (const support::NullDraw& draw : record.draws)
        for (std::size_t i = 0; i + 5 < draw.vertices.size(); i += 6)
            quads.push_back({draw.vertices[i], draw.vertices[i + 1], draw.vertices[i + 2], draw.vertices[i + 5]});
    return quads;
}

// A draw hook that logs and answers as told.
class Hook : public layer::Layer::DrawDelegate {
public:
    Hook(std::string name, std::vector<std::string>* log, QNResultEnum answer)
        : mName(std::move(name)), mLog(log), mAnswer(answer) {}
    const void* GetTarget() const override { return this; }
    const void* GetMethod() const override { return nullptr; }
    QNResultEnum Invoke(render::Graphics*, layer::Layer*) override {
        mLog->push_back(mName);
        return mAnswer;
    }

private:
    std::string mName;
    std::vector<std::string>* mLog;
    QNResultEnum mAnswer;
};

inline layer::Layer::DrawDelegatePtr MakeHook(const std::string& name, std::vector<std::string>* log,
                                              QNResultEnum answer = QN_OK) {
    return layer::Layer::DrawDelegatePtr(new Hook(name, log, answer));
}

// A null renderer over a temporary folder, with images and the test font
// made from files written there.
class LayerFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(render.initResult, QN_OK); }
    void TearDown() override {
        images.clear();
        EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>()->empty())
            << "an image or a font page was left behind";
    }

    // A new image of the pixels (0xAARRGGBB, rows from the top); the caller
    // owns it.
    render::Image* NewImage(const std::string& name, int width, int height, const std::vector<uint32_t>& argb) {
        support::WriteFileBytes(folder.Path() + name, support::PngBytes(width, height, argb));
        render::Image* image = nullptr;
        EXPECT_EQ(render.CreateImage(std::wstring(name.begin(), name.end()), nullptr, image, nullptr), QN_OK);
        return image;
    }
    // An image kept by the fixture.
    render::Image* MakeImage(const std::string& name, int width, int height, const std::vector<uint32_t>& argb) {
        images.emplace_back(NewImage(name, width, height, argb));
        return images.back().get();
    }
    render::Image* MakeOpaqueImage(const std::string& name, int width, int height) {
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        return MakeImage(name, width, height, std::vector<uint32_t>(count, 0xFF808080u));
    }

    // The test font ("A"-"Z", advance 8, size 16) under that name, loaded.
    resource::ResourcePtr<render::Font> LoadFont(const std::string& name = "test") {
        support::WriteTestFont(folder.Path() + "font/", name);
        const std::wstring path = L"font/" + std::wstring(name.begin(), name.end());
        resource::ResourcePtr<render::BMFont> font = resource::ResourceManager::Instance()->Get<render::BMFont>(path);
        EXPECT_TRUE(font);
        if (!font) return resource::ResourcePtr<render::Font>();
        font->SetRender(&render);
        EXPECT_EQ(font->Load(), QN_OK);
        return font;
    }

    // One frame through a fresh context; the record must hold no device
    // error.
    const support::NullRecord& Frame(const std::function<void(render::Graphics&)>& draw) {
        const support::NullRecord& record = render.RunFrame([&] {
            render::Graphics graphics(&render);
            draw(graphics);
        });
        EXPECT_TRUE(record.errors.empty()) << record.errors.front();
        return record;
    }

    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    support::NullRender render;
    std::vector<std::unique_ptr<render::Image>> images;
};

}  // namespace layertest
