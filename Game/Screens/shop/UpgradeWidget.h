#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/ImageLayer.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"
#include "Game/Play/ui/LayerBuilders.h"

class Animation;

namespace file {
class ImageContainer;
}
namespace layer {
class ParticlesLayer;
class ViewportLayer;
}  // namespace layer
namespace render {
class ParticleEmitter;
}

// The kind that stands for no upgrade selected.
constexpr int kNoUpgradeSelected = 7;

// The name of an upgrade kind in the shop's icon entries; empty for any
// other value.
std::wstring UpgradeKindName(int kind);

// Hears, every frame, which upgrade kind stands in the carousel's middle
// (kNoUpgradeSelected while none does).
class UpgradeSelectionListener {
public:
    virtual ~UpgradeSelectionListener() = default;
    virtual void SelectUpgrade(int kind) = 0;
};

// One upgrade on the carousel: a small muted icon that turns into the large
// glowing one in the middle window. Both icons sit centred on holders of
// their own at the item's x; the small one fades towards the strip's ends
// and both grow towards the middle. x is in the strip window's coordinates,
// which are the shop's.
class UpgradeItem {
public:
    // The middle window, where the selected upgrade stands, and its centre.
    static constexpr int kMiddleLeft = 413;
    static constexpr int kMiddleRight = 611;
    static constexpr int kMiddle = 512;

    UpgradeItem(file::ImageContainer* picture, layer::Layer* window, int kind);
    ~UpgradeItem();
    UpgradeItem(const UpgradeItem&) = delete;
    UpgradeItem& operator=(const UpgradeItem&) = delete;

    // Moves both holders; in the middle window the large icon shows and its
    // glow plays, elsewhere the small icon shows and the glow winds down.
    void SetX(int x);
    void SetActive(bool active);
    // Outside the strip's window both icons hide; back inside they show
    // again as the item's place and SetActive have them.
    void SetInside(bool inside);
    void Update(float dt);

    int GetX() const { return mX; }
    int GetKind() const { return mKind; }
    layer::Layer* GetSmallHolder() const { return mSmallHolder.get(); }
    layer::Layer* GetLargeHolder() const { return mLargeHolder.get(); }
    layer::ImageLayer* GetSmallIcon() const { return mSmall.layer; }
    layer::ImageLayer* GetLargeIcon() const { return mLarge.layer; }
    const base::ImageInfo* GetLargeInfo() const { return mLarge.info.get(); }
    render::ParticleEmitter* GetEmitter() const { return mEmitter; }

    // The small icon's opacity at x: it fades out over 256..90 and
    // 768..934.
    static float SmallOpacityAt(int x);
    // The holders' scales at x, with ratio = small height / large height.
    static void ScalesAt(int x, float ratio, float* large, float* small);

private:
    void ShowLarge(bool large);
    void ApplyVisibility();

    int mKind;
    int mX = 0;
    std::unique_ptr<layer::Layer> mSmallHolder;
    std::unique_ptr<layer::Layer> mLargeHolder;
    BuiltLayer<layer::ImageLayer> mSmall;
    BuiltLayer<layer::ImageLayer> mLarge;
    std::unique_ptr<layer::ParticlesLayer> mGlow;
    render::ParticleEmitter* mEmitter = nullptr;  // the effect layer's
    float mRatio = 1.0f;
    bool mHidden = false;
    bool mLargeWanted = false;
};

// The strip of the seven upgrades in the shop. The player drags it
// sideways; on release it glides in 0.25 s to the rest position nearest to
// where the first item stands, one of seven, each putting one kind in the
// middle window. Every frame it tells the listener the kind in the middle.
class UpgradeWidget : public widget::Widget, public widget::WidgetListener, public widget::WidgetHitTestListener {
public:
    static constexpr float kSnapTime = 0.25f;
    static constexpr int kRestCount = 7;
    static constexpr int kFirstRest = -1024;
    static constexpr int kRestStep = 256;

    explicit UpgradeWidget(UpgradeSelectionListener* listener);
    ~UpgradeWidget() override;

    // Builds the window and the items from the shop's picture; 1 when the
    // picture cannot be opened.
    QNResultEnum Init();

    // The rest position nearest to x; of two equally near the lower one.
    static int SnapTarget(int x);
    // Starts the glide from the present scroll to its rest position.
    void Snap();
    // Places the items for the scroll and tells the listener the middle kind.
    void Layout();

    QNResultEnum OnUpdate(float dt) override;
    QNResultEnum OnCapturedMouseDrag(const widget::MouseCapture& capture, const math::Vector3& point) override;
    QNResultEnum OnCapturedMouseUp(const widget::MouseCapture& capture, const math::Vector3& point,
                                   int button) override;
    // Drags are measured in the window's own coordinates, the press too.
    QNResultEnum GetMouseCapture(const math::Vector3& point, widget::MouseCapture* out) override;
    QNResultEnum OnWidgetMouseDown(const math::Vector3& point, int button) override;

    int GetScroll() const { return mScroll; }
    int GetRestScroll() const { return mRestScroll; }
    int GetSpacing() const { return mSpacing; }
    bool IsSnapping() const;
    layer::ViewportLayer* GetWindow() const { return mWindow; }
    const std::vector<std::unique_ptr<UpgradeItem>>& GetItems() const { return mItems; }
    // Whether x lies within the strip's window.
    bool IsInsideWindow(int x) const;

private:
    UpgradeSelectionListener* mListener;
    std::unique_ptr<file::ImageContainer> mPicture;
    layer::ViewportLayer* mWindow = nullptr;  // the widget's own layer
    std::vector<std::unique_ptr<UpgradeItem>> mItems;
    std::unique_ptr<Animation> mSnap;
    int mScroll = 0;
    int mRestScroll = 0;
    int mSpacing = 0;
    int mSelected = kNoUpgradeSelected;
    int mWindowLeft = 0;
    int mWindowWidth = 0;
};
