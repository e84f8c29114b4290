// A contact sheet of the built data set, drawn through the engine's layers
// and the OpenGL renderer: every entry of the board's picture, every
// particle effect in the middle of its life and a frame of every
// background scene, each in a cell of its own. The sheet is saved as
// build/look/render_gl_contact_sheet.png for a person to judge the look;
// the test proves that each cell shows something, and each background
// covers its whole cell.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BuiltGameGLFixture.h"
#include "Core/Animation/AnimData.h"
#include "Core/Base/Singletone.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/SceneLWLayer.h"
#include "Core/Math/Rect.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Fx/Folder.h"
#include "Fx/ParticleFile.h"
#include "tools/databuild/Surface.h"

namespace {

constexpr int kSheetWidth = 1460;
constexpr int kSheetHeight = 3600;
constexpr uint32_t kBackground = 0xFF2A3140u;
constexpr int kGap = 8;
// Effects are drawn on a darker band, each in a square cell.
constexpr int kEffectCell = 112;
// Backgrounds at a quarter of their 1366 x 768.
constexpr float kBackgroundScale = 0.25f;
constexpr int kBackgroundCellWidth = 342;
constexpr int kBackgroundCellHeight = 192;

constexpr math::Color kEffectBand{0.08f, 0.09f, 0.13f, 1.0f};

struct Cell {
    std::string what;
    int x;
    int y;
    int width;
    int height;
    uint32_t under = kBackground;  // what the cell shows without its content
};

// Every effect of the file, folders depth first.
void CollectEffects(const fx::Folder& folder, std::vector<std::shared_ptr<const fx::EmitterDef>>& out) {
    for (const fx::Folder::Entry& entry : folder.GetEntries()) {
        if (entry.emitter)
            out.push_back(folder.GetEmitter(entry.index));
        else
            CollectEffects(folder.GetFolder(entry.index), out);
    }
}

class ContactSheetGLTest : public gltest::BuiltGameGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartInBuiltGame(kSheetWidth, kSheetHeight));
        particles->folder = "data/fx/";
        ASSERT_EQ(particles->LoadFile("fx2.ptc", &render), QN_OK);
    }

    void TearDown() override {
        root.reset();
        for (auto& scene : scenes) scene.Reset();
        particles->UnloadAtlases();
        BuiltGameGLTest::TearDown();
    }

    void Add(layer::Layer* child) {
        owned.emplace_back(child);
        root->AddChild(child);
    }

    // The pictures flow left to right in rows, each at its own size.
    int LayOutPictures(file::ImageContainer* picture, int top) {
        int x = kGap, y = top, rowHeight = 0;
        for (int i = 0; i < picture->GetImageCount(); ++i) {
            const base::ImageInfo* entry = picture->GetImageInfoAt(i);
            render::Image* image = nullptr;
            EXPECT_EQ(render.CreateImage(entry->name, picture, image, nullptr), QN_OK)
                << std::string(entry->name.begin(), entry->name.end());
            if (!image) continue;
            const int width = entry->rect.width, height = entry->rect.height;
            if (x + width + kGap > kSheetWidth) {
                x = kGap;
                y += rowHeight + kGap;
                rowHeight = 0;
            }
            auto* layer = new layer::ImageLayer();
            layer->SetImage(image, true);
            layer->SetPosition(math::Vector3{static_cast<float>(x), static_cast<float>(y), 0});
            Add(layer);
            // Entries that only mark a place or a text's box are wholly
            // transparent, and a button's shadow is dark on the dark sheet:
            // neither shows.
            if (!IsPlaceOrShadow(entry->name))
                cells.push_back({std::string(entry->name.begin(), entry->name.end()), x, y, width, height});
            x += width + kGap;
            rowHeight = std::max(rowHeight, height);
        }
        return y + rowHeight + kGap;
    }

    // No pixel brighter than a shadow's (premultiplied channels).
    bool IsPlaceOrShadow(const std::wstring& name) const {
        const tools::draw::Surface surface = tools::draw::Surface::FromPng(
            game + "data/gui/interface/" + std::string(name.begin(), name.end()) + ".png");
        if (surface.Empty()) return false;
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                for (int c = 0; c < 3; ++c)
                    if (surface.Data()[y * surface.Stride() + x * 4 + c] > 48) return false;
        return true;
    }

    int LayOutEffects(int top) {
        std::vector<std::shared_ptr<const fx::EmitterDef>> defs;
        CollectEffects(particles->GetFile()->GetRoot(), defs);
        EXPECT_FALSE(defs.empty());
        const int perRow = (kSheetWidth - kGap) / kEffectCell;
        int i = 0;
        for (const auto& def : defs) {
            const int x = kGap + (i % perRow) * kEffectCell, y = top + (i / perRow) * kEffectCell;
            ++i;
            render::ParticleEmitter* emitter = particles->CreateEmitter(def->name);
            EXPECT_NE(emitter, nullptr) << def->name;
            if (!emitter) continue;
            emitter->SetState(1);
            // A one-shot effect in the middle of its flight; a looping one
            // once its first particles have filled it.
            const float age = def->loop ? std::max(def->duration, 1.0f) : def->duration * 0.4f;
            for (float t = 0.0f; t < age; t += 1.0f / 60.0f) emitter->Update(1.0f / 60.0f);
            auto* layer = new layer::ParticlesLayer();
            layer->SetEmitter(emitter, true);
            // Big effects (a blast of nine cells) are shrunk into the cell.
            float reach = 1.0f;
            for (const fx::ParticleKind& kind : def->kinds) {
                const float born = kind.shape == fx::SpawnShape::Circle ? kind.shapeSize[0]
                                   : kind.shape == fx::SpawnShape::Rect
                                       ? std::max(kind.shapeSize[0], kind.shapeSize[1]) / 2
                                       : 0.0f;
                reach = std::max(reach, kind.speed.max * age + std::max(kind.size[0], kind.size[1]) / 2 + born);
            }
            const float scale = std::min(1.0f, kEffectCell / (2.0f * reach));
            layer->SetPosition(
                math::Vector3{static_cast<float>(x + kEffectCell / 2), static_cast<float>(y + kEffectCell / 2), 0});
            layer->SetScale(math::Vector3{scale, scale, 1});
            // Drawn on their own, each inside its cell: a big blast would
            // cover its neighbours.
            owned.emplace_back(layer);
            effects.push_back(
                {layer, math::Rect{static_cast<float>(x), static_cast<float>(y), kEffectCell, kEffectCell}});
            cells.push_back({def->name, x, y, kEffectCell, kEffectCell, render::Graphics::PackColor(kEffectBand)});
        }
        return top + ((i + perRow - 1) / perRow) * kEffectCell + kGap;
    }

    int LayOutBackgrounds(int top) {
        for (int k = 1; k <= 8; ++k) {
            const std::wstring path = L"data/scene/" + std::to_wstring(k) + L"_bg.scn";
            auto scene = resource::ResourceManager::Instance()->Get<animation::AnimData>(path);
            EXPECT_TRUE(scene) << k;
            if (!scene) continue;
            scene->SetRender(&render);
            if (!scene->IsLoaded()) {
                EXPECT_EQ(scene->Load(), QN_OK) << k;
            }
            scenes.push_back(scene);
            const int x = kGap + ((k - 1) % 4) * (kBackgroundCellWidth + kGap);
            const int y = top + ((k - 1) / 4) * (kBackgroundCellHeight + kGap);
            auto* layer = new layer::SceneLWLayer();
            EXPECT_EQ(layer->SetAnimData(scene), QN_OK) << k;
            EXPECT_EQ(layer->SetTime(7.5f), QN_OK) << k;
            // The scene's origin is the middle of the screen.
            layer->SetPosition(math::Vector3{static_cast<float>(x) + kBackgroundCellWidth / 2.0f,
                                             static_cast<float>(y) + kBackgroundCellHeight / 2.0f, 0});
            layer->SetScale(math::Vector3{kBackgroundScale, kBackgroundScale, 1});
            Add(layer);
            backgrounds.push_back({std::to_string(k) + "_bg", x, y, kBackgroundCellWidth, kBackgroundCellHeight});
        }
        return top + 2 * (kBackgroundCellHeight + kGap);
    }

    uint32_t At(const std::vector<uint32_t>& frame, int x, int y) const {
        return frame[static_cast<std::size_t>(y * kSheetWidth + x)] | 0xFF000000u;
    }

    base::SingletoneRegistry registry;
    render::ParticleSystem* particles = new render::ParticleSystem(registry);  // the registry deletes it
    std::vector<resource::ResourcePtr<animation::AnimData>> scenes;
    std::unique_ptr<layer::Layer> root = std::make_unique<layer::Layer>();
    std::vector<std::unique_ptr<layer::Layer>> owned;
    std::vector<Cell> cells;
    std::vector<Cell> backgrounds;
    struct Effect {
        layer::ParticlesLayer* layer;
        math::Rect clip;
    };
    std::vector<Effect> effects;
};

TEST_F(ContactSheetGLTest, EveryPictureEffectAndBackgroundShows) {
    std::unique_ptr<file::ImageContainer> picture(
        file::FileManager::Instance()->OpenImageContainer(L"data/gui/interface"));
    ASSERT_TRUE(picture);
    int top = LayOutPictures(picture.get(), kGap);
    const int effectsTop = top;
    top = LayOutEffects(top);
    const int effectsBottom = top;
    top = LayOutBackgrounds(top);
    ASSERT_LE(top, kSheetHeight) << "the sheet is too small for the data set";

    Frame(kBackground, [&] {
        render::Graphics graphics(&render);
        graphics.SetColor(kEffectBand);
        graphics.DrawRect(0, static_cast<float>(effectsTop), kSheetWidth,
                          static_cast<float>(effectsBottom - effectsTop));
        EXPECT_EQ(root->Draw(&graphics), QN_OK);
        for (const Effect& effect : effects) {
            graphics.SetScissor(true, effect.clip);
            EXPECT_EQ(effect.layer->Draw(&graphics), QN_OK);
        }
        graphics.SetScissor(false, math::Rect{0, 0, 0, 0});
    });
    SaveLook("contact_sheet", 1);
    const std::vector<uint32_t> frame = Read(0, 0, kSheetWidth, kSheetHeight);

    // Something of every picture and effect differs from what lies under it.
    for (const Cell& cell : cells) {
        const uint32_t under = cell.under;
        int shown = 0;
        for (int y = cell.y; y < cell.y + cell.height; ++y)
            for (int x = cell.x; x < cell.x + cell.width; ++x)
                shown += gltest::Near(At(frame, x, y), under, 24) ? 0 : 1;
        EXPECT_GE(shown, 12) << cell.what << " shows " << shown << " pixels";
    }
    // A background covers its whole cell, corners included, and is not one
    // flat colour.
    for (const Cell& cell : backgrounds) {
        for (const auto& [x, y] : {std::pair<int, int>{cell.x + 1, cell.y + 1},
                                   {cell.x + cell.width - 2, cell.y + 1},
                                   {cell.x + 1, cell.y + cell.height - 2},
                                   {cell.x + cell.width - 2, cell.y + cell.height - 2}})
            EXPECT_FALSE(gltest::Near(At(frame, x, y), kBackground, 3)) << cell.what << " leaves " << x << "," << y;
        EXPECT_FALSE(gltest::Near(At(frame, cell.x + 4, cell.y + 4),
                                  At(frame, cell.x + cell.width / 2, cell.y + cell.height - 8), 12))
            << cell.what << " is one flat colour";
    }
}

}  // namespace
