/*
 * Makes layers from entries of a layered picture. The image, progress and text builders place each
 * layer at its entry's left and top and hand it back with a copy of the entry's description. The
 * path forms open the picture for a single build, and LoadScene fetches and loads key-frame scenes
 * for the published renderer. Failures are logged and leave a null or imageless layer rather than
 * stopping the caller.
 */
#include "Game/Play/ui/LayerBuilders.h"

#include "Core/Animation/AnimData.h"
#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Lang/Lang.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/Play/ui/GameShared.h"

namespace {

template <class L>
BuiltLayer<L> BuildImageLayer(std::unique_ptr<L> created, file::ImageContainer* picture, const std::wstring& entry,
                              layer::Layer* parent) {
    // info is always allocated, so callers may read it even when the image could not be made.
    BuiltLayer<L> built;
    built.info = std::make_unique<base::ImageInfo>();
    render::Image* image = nullptr;
    // A null published renderer skips image creation entirely and falls to the description branch.
    if (game::gRender && game::gRender->CreateImage(entry, picture, image, built.info.get()) == QN_OK) {
        created->SetImage(image, true);
    } else if (const base::ImageInfo* known = picture ? picture->GetImageInfo(entry) : nullptr) {
        // No image, but the entry still says where the layer belongs.
        *built.info = *known;
    }
    // With neither an image nor a known entry, the position comes from a default-constructed
    // description.
    created->SetX(static_cast<float>(built.info->rect.x));
    created->SetY(static_cast<float>(built.info->rect.y));
    // Handed to the parent, or to the caller without one.
    built.layer = created.release();
    if (parent) parent->AddChild(built.layer);
    return built;
}

// Opens the picture for one build and closes it again.
template <class Build>
auto WithPicture(const std::wstring& path, Build build) -> decltype(build(nullptr)) {
    // A missing picture is logged but build still runs, with null, so each builder must accept a
    // null picture; the container is deleted when this function returns.
    std::unique_ptr<file::ImageContainer> picture(file::FileManager::Instance()->OpenImageContainer(path));
    if (!picture) QN_LOG_ERROR(L"No picture \"%s\"\n") % path;
    return build(picture.get());
}

}  // namespace

BuiltLayer<layer::ImageLayer> CreateImageLayer(file::ImageContainer* picture, const std::wstring& entry,
                                               layer::Layer* parent) {
    return BuildImageLayer(std::make_unique<layer::ImageLayer>(), picture, entry, parent);
}

BuiltLayer<ProgressLayer> CreateProgressLayer(file::ImageContainer* picture, const std::wstring& entry,
                                              layer::Layer* parent) {
    return BuildImageLayer(std::make_unique<ProgressLayer>(0, 0), picture, entry, parent);
}

BuiltLayer<layer::TextLayer> CreateTextLayer(file::ImageContainer* picture, const std::wstring& entry,
                                             const std::wstring& text, layer::Layer* parent) {
    BuiltLayer<layer::TextLayer> built;
    // The entry is checked before the font, so a missing entry is reported even when no font is
    // published; either failure returns both members empty.
    const base::ImageInfo* description = picture ? picture->GetImageInfo(entry) : nullptr;
    if (!description) {
        QN_LOG_ERROR(L"No text entry \"%s\"\n") % entry;
        return built;
    }
    // Always the small font, whatever the entry describes.
    const layer::TextLayer::FontPtr& font = game::PublishedFont(game::FONT_SMALL);
    if (!font) {
        QN_LOG_ERROR(L"No font for the text entry \"%s\"\n") % entry;
        return built;
    }
    built.info = std::make_unique<base::ImageInfo>(*description);
    built.layer = new layer::TextLayer(font, text);
    built.layer->SetX(static_cast<float>(description->rect.x));
    built.layer->SetY(static_cast<float>(description->rect.y));
    if (parent) parent->AddChild(built.layer);
    return built;
}

layer::TextLayer* CreateCentredText(game::GameFont font) {
    auto* text = new layer::TextLayer(game::PublishedFont(font), L"");
    text->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
    text->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
    return text;
}

layer::ImageLayer* CreateRequiredImageLayer(file::ImageContainer* picture, const std::wstring& entry) {
    if (!picture || !picture->GetImageInfo(entry)) {
        QN_LOG_ERROR(L"No picture entry \"%s\"\n") % entry;
        return nullptr;
    }
    // Built without a parent so that a layer lacking its image can be deleted here by the
    // unique_ptr; the temporary's description is dropped at the end of this statement.
    std::unique_ptr<layer::ImageLayer> created(CreateImageLayer(picture, entry, nullptr).layer);
    if (!created->GetImage()) return nullptr;
    return created.release();
}

BuiltLayer<layer::ImageLayer> CreateImageLayerFromPsd(const std::wstring& path, const std::wstring& entry,
                                                      layer::Layer* parent) {
    return WithPicture(path, [&](file::ImageContainer* picture) { return CreateImageLayer(picture, entry, parent); });
}

BuiltLayer<ProgressLayer> CreateProgressLayerFromPsd(const std::wstring& path, const std::wstring& entry,
                                                     layer::Layer* parent) {
    return WithPicture(path,
                       [&](file::ImageContainer* picture) { return CreateProgressLayer(picture, entry, parent); });
}

BuiltLayer<layer::TextLayer> CreateTextLayerFromPsd(const std::wstring& path, const std::wstring& entry,
                                                    const std::wstring& text, layer::Layer* parent) {
    return WithPicture(path,
                       [&](file::ImageContainer* picture) { return CreateTextLayer(picture, entry, text, parent); });
}

std::wstring GetGuiText(const std::wstring& key) { return lang::GetString(L"GUI", key); }

QNResultEnum LoadScene(const std::wstring& path, resource::ResourcePtr<animation::AnimData>& out) {
    out = resource::ResourceManager::Instance()->Get<animation::AnimData>(path);
    if (!out) {
        QN_LOG_ERROR(L"No scene \"%s\"\n") % path;
        return QN_FAIL;
    }
    // An already loaded resource is returned as it is, without setting the renderer again.
    if (out->IsLoaded()) return QN_OK;
    out->SetRender(game::gRender);
    if (QNResultEnum r = out->Load()) {
        QN_LOG_ERROR(L"The scene \"%s\" cannot be loaded\n") % path;
        // The reference is emptied on failure so the caller holds no unloaded scene; the nonzero
        // code from Load is passed on.
        out = resource::ResourcePtr<animation::AnimData>();
        return r;
    }
    return QN_OK;
}
