#pragma once

#include <memory>
#include <string>

#include "Core/File/ImageInfo.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Resource/ResourcePtr.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ProgressLayer.h"

namespace animation {
class AnimData;
}
namespace file {
class ImageContainer;
}

// A layer made from an entry of a layered picture, with the entry's
// description. The caller owns both; a layer given a parent is also the
// parent's last child.
template <class L>
struct BuiltLayer {
    L* layer = nullptr;
    std::unique_ptr<base::ImageInfo> info;
};

// The entry's image in an image layer at the entry's left and top. An image
// the renderer cannot make leaves the layer without one (it draws nothing).
BuiltLayer<layer::ImageLayer> CreateImageLayer(file::ImageContainer* picture, const std::wstring& entry,
                                               layer::Layer* parent);
// The same as a progress layer with minimum and maximum 0.
BuiltLayer<ProgressLayer> CreateProgressLayer(file::ImageContainer* picture, const std::wstring& entry,
                                              layer::Layer* parent);
// The text in the game's small font at the entry's left and top, with the
// entry's description. A missing entry (or font) makes nothing: the layer
// is null and the reason logged, and the caller fails.
BuiltLayer<layer::TextLayer> CreateTextLayer(file::ImageContainer* picture, const std::wstring& entry,
                                             const std::wstring& text, layer::Layer* parent);

// An empty text in one of the game's fonts, centred on its position; the
// caller owns it.
layer::TextLayer* CreateCentredText(game::GameFont font);

// The entry's image layer where the picture puts it, added nowhere; null,
// logged, when the picture lacks the entry or its image cannot be made (for
// pictures a panel cannot do without).
layer::ImageLayer* CreateRequiredImageLayer(file::ImageContainer* picture, const std::wstring& entry);

// The same from a picture opened by path (and closed again) at every call;
// one family, kept whole though the progress form has no caller yet.
BuiltLayer<layer::ImageLayer> CreateImageLayerFromPsd(const std::wstring& path, const std::wstring& entry,
                                                      layer::Layer* parent);
BuiltLayer<ProgressLayer> CreateProgressLayerFromPsd(const std::wstring& path, const std::wstring& entry,
                                                     layer::Layer* parent);
BuiltLayer<layer::TextLayer> CreateTextLayerFromPsd(const std::wstring& path, const std::wstring& entry,
                                                    const std::wstring& text, layer::Layer* parent);

// The key-frame scene at path, loaded for the game's renderer when it is
// not yet; 1 (logged) when it is missing or cannot be loaded.
QNResultEnum LoadScene(const std::wstring& path, resource::ResourcePtr<animation::AnimData>& out);

// The text of that key in the language section "GUI".
std::wstring GetGuiText(const std::wstring& key);
