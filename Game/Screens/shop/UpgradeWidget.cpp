/*
 * Runs the shop's draggable strip of upgrade icons inside a clipped window. UpgradeItem keeps one
 * kind's small and large icons on holders of their own and derives their opacity, scale,
 * visibility and glow from a single x. UpgradeWidget converts mouse drags into a scroll offset and
 * starts a snap animation on release. Each frame it moves every item to kind * spacing + scroll.
 * It then reports the kind standing in the middle window to its listener, which happens even when
 * nothing is in the middle.
 */
#include "Game/Screens/shop/UpgradeWidget.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/ViewportLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/MouseCapture.h"
#include "Game/Play/ui/DestroyLayerPairs.h"
#include "Game/Screens/controls/Tweens.h"

namespace {

const wchar_t* const kPicture = L"data/gui/upgrade";
const char* const kGlow = "bonus_lg";

// The strip fades the small icons out over these stretches.
constexpr int kFadeLeft = 90;
constexpr int kFadeRight = 934;
constexpr float kFadeLength = 166.0f;
// Between the middle and a quarter of the strip either way the icons grow.
constexpr int kGrowLeft = 256;
constexpr int kGrowRight = 768;
constexpr float kGrowLength = 256.0f;

// Playing while the glow is wanted; winding down otherwise, but an effect
// already stopped is not started just to wind down again.
void SetGlow(render::ParticleEmitter* emitter, bool on) {
    if (!emitter) return;
    if (on) {
        emitter->SetState(render::PARTICLE_PLAYING);
    } else if (emitter->GetState() == render::PARTICLE_PLAYING) {
        emitter->SetState(render::PARTICLE_INTERRUPTED);
    }
}

void SetUniformScale(layer::Layer* layer, float scale) { layer->SetScale(math::Vector3{scale, scale, 1.0f}); }

}  // namespace

std::wstring UpgradeKindName(int kind) {
    static const wchar_t* const kNames[] = {L"time",       L"lightning", L"chain_light", L"bomb",
                                            L"chain_bomb", L"slot",      L"luck"};
    // The seven names cover kinds 0 to 6. kNoUpgradeSelected (7) and negative values give an empty
    // name.
    if (kind < 0 || kind >= static_cast<int>(std::size(kNames))) return std::wstring();
    return kNames[kind];
}

// ---------------------------------------------------------------------------
// One item

UpgradeItem::UpgradeItem(file::ImageContainer* picture, layer::Layer* window, int kind)
    : mKind(kind), mSmallHolder(std::make_unique<layer::Layer>()), mLargeHolder(std::make_unique<layer::Layer>()) {
    const std::wstring name = UpgradeKindName(kind);
    mSmall = CreateImageLayer(picture, L"icons/inactive/" + name, mSmallHolder.get());
    mLarge = CreateImageLayer(picture, L"icons/activ/" + name, mLargeHolder.get());
    for (BuiltLayer<layer::ImageLayer>* icon : {&mSmall, &mLarge}) {
        // Centred on the holder, so that the holder's scale grows it about
        // its middle.
        icon->layer->SetX(static_cast<float>(-icon->info->rect.width / 2));
        icon->layer->SetY(static_cast<float>(-icon->info->rect.height / 2));
        icon->layer->SetVisible(false);
        icon->layer->SetHitTestable(false);
    }
    const math::IntRect& large = mLarge.info->rect;
    // If the large icon has no height, the ratio stays 1 and both icons keep one size.
    if (large.height > 0) mRatio = static_cast<float>(mSmall.info->rect.height) / static_cast<float>(large.height);
    for (layer::Layer* holder : {mSmallHolder.get(), mLargeHolder.get()}) {
        holder->SetHitTestable(false);
        // Both holders start at the large icon's centre. SetX moves them later.
        holder->SetX(static_cast<float>(large.width / 2));
        holder->SetY(static_cast<float>(large.height / 2));
        if (window) window->AddChild(holder);
    }
    mX = large.width / 2;

    mGlow = std::make_unique<layer::ParticlesLayer>();
    render::ParticleSystem* system = render::ParticleSystem::Peek();
    // An effect the particle file lacks is no effect.
    mEmitter = system ? system->CreateEmitter(kGlow) : nullptr;
    if (mEmitter) {
        mEmitter->SetLoopMode(1);
        // The glow is a child of the large icon, whose origin is half a size up and left of the
        // holder. Half the size back therefore puts the effect on the holder's origin, the icon's
        // centre.
        mEmitter->SetPosition(static_cast<float>(large.width / 2), static_cast<float>(large.height / 2), 0);
        // The effect's layer owns it and goes with the item.
        mGlow->SetEmitter(mEmitter, true);
    }
    mGlow->SetHitTestable(false);
    mLarge.layer->AddChild(mGlow.get());
}

UpgradeItem::~UpgradeItem() {
    // The glow hangs under the large icon, so it is detached before that layer is destroyed. The
    // emitter pointer is cleared because the glow layer owned it.
    layer::Layer::RemoveFromParent(mGlow.get());
    mGlow.reset();
    mEmitter = nullptr;
    DestroyLayerPair(mSmall);
    DestroyLayerPair(mLarge);
    // The holders are detached from the window here, and their unique_ptrs free them afterwards.
    layer::Layer::RemoveFromParent(mSmallHolder.get());
    layer::Layer::RemoveFromParent(mLargeHolder.get());
}

float UpgradeItem::SmallOpacityAt(int x) {
    // Over 90 to 256 opacity rises linearly from 0 to 1, so x 173 gives 0.5. On the right, 768 to
    // 934 falls from 1 to 0. Everywhere else it is 1.
    if (x >= kFadeLeft && x < kGrowLeft) return 1.0f - static_cast<float>(kGrowLeft - x) / kFadeLength;
    if (x > kGrowRight && x <= kFadeRight) return static_cast<float>(kFadeRight - x) / kFadeLength;
    return 1.0f;
}

void UpgradeItem::ScalesAt(int x, float ratio, float* large, float* small) {
    if (x == kMiddle) {
        *large = 1.0f;
        *small = 1.0f;
    } else if (x > kGrowLeft && x < kMiddle) {
        // e runs 0 to 1 from 256 to 512. With ratio 0.5 and x 384, e is 0.5, so large is 0.75 and
        // small is 1.25.
        const float e = static_cast<float>(x - kGrowLeft) / kGrowLength;
        *large = ratio + (1.0f - ratio) * e;
        *small = 1.0f + (1.0f - ratio) * e;
    } else if (x > kMiddle && x < kGrowRight) {
        // Mirror of the left side: e runs 0 to 1 from 512 to 768, shrinking large back to ratio
        // and small from 2 - ratio to 1.
        const float e = static_cast<float>(x - kMiddle) / kGrowLength;
        *large = 1.0f - (1.0f - ratio) * e;
        *small = 1.0f + (1.0f - ratio) * (1.0f - e);
    } else {
        *large = ratio;
        *small = 1.0f;
    }
}

void UpgradeItem::ShowLarge(bool large) {
    mLargeWanted = large;
    ApplyVisibility();
    // Called from every SetX, so in the middle window the emitter is set to playing each frame.
    SetGlow(mEmitter, large);
}

void UpgradeItem::ApplyVisibility() {
    mLarge.layer->SetVisible(!mHidden && mLargeWanted);
    // The small and large icons are never shown together, and mHidden hides both.
    mSmall.layer->SetVisible(!mHidden && !mLargeWanted);
}

void UpgradeItem::SetX(int x) {
    mX = x;
    mSmallHolder->SetX(static_cast<float>(x));
    mLargeHolder->SetX(static_cast<float>(x));
    mSmallHolder->SetOpacity(SmallOpacityAt(x));
    float large = 1.0f;
    float small = 1.0f;
    ScalesAt(x, mRatio, &large, &small);
    SetUniformScale(mLargeHolder.get(), large);
    SetUniformScale(mSmallHolder.get(), small);
    // The middle window decides which icon shows. Nothing else is checked.
    ShowLarge(x >= kMiddleLeft && x <= kMiddleRight);
}

void UpgradeItem::SetActive(bool active) { ShowLarge(active); }

void UpgradeItem::SetInside(bool inside) {
    // Back inside, the icons show as the item's place calls for now: a fast
    // drag can bring an item from beyond the window straight to the middle.
    mHidden = !inside;
    ApplyVisibility();
}

void UpgradeItem::Update(float dt) {
    // The emitter only advances when the item's Update is called.
    if (mEmitter) mEmitter->Update(dt);
}

// ---------------------------------------------------------------------------
// The strip

UpgradeWidget::UpgradeWidget(UpgradeSelectionListener* listener) : mListener(listener) {
    SetListener(this, false);
    SetWidget(this);
    // A press captures the mouse, so drags and the release arrive in the OnCaptured handlers.
    SetCaptureOnPress(true);
}

UpgradeWidget::~UpgradeWidget() {
    // The items' holders hang in the window, which goes with the widget.
    mItems.clear();
}

QNResultEnum UpgradeWidget::Init() {
    mPicture.reset(file::FileManager::Instance()->OpenImageContainer(kPicture));
    if (!mPicture) {
        QN_LOG_ERROR(L"No picture \"%s\"\n") % kPicture;
        return QN_FAIL;
    }
    const base::ImageInfo* box = mPicture->GetImageInfo(L"icons/slide_box");
    const base::ImageInfo* tale = mPicture->GetImageInfo(L"tale");
    // Without the slide box entry, the window is empty and every item tests outside it.
    const math::IntRect window = box ? box->rect : math::IntRect{0, 0, 0, 0};
    mWindowLeft = window.x;
    mWindowWidth = window.width;
    mWindow = new layer::ViewportLayer(nullptr, math::IntRect{window.x, 0, window.width, window.height});
    mWindow->SetListener(this);
    SetLayer(mWindow, true, false);
    mSpacing = tale ? tale->rect.width / 4 : 0;
    // The strip starts one spacing plus 256 to the right, as both the scroll and the rest.
    mScroll = mRestScroll = mSpacing + 256;

    int top = 0;
    for (int kind = 0; kind < kRestCount; ++kind) {
        auto item = std::make_unique<UpgradeItem>(mPicture.get(), mWindow, kind);
        const int x = kind * mSpacing;
        item->SetX(x);
        item->SetActive(false);
        // This placing is redone by the first Layout, with the scroll added.
        item->SetInside(IsInsideWindow(x));
        const int y = item->GetLargeInfo()->rect.y;
        // The window is lowered to the highest large icon's top.
        top = kind == 0 ? y : std::min(top, y);
        mItems.push_back(std::move(item));
    }
    mWindow->SetY(static_cast<float>(top));
    return QN_OK;
}

bool UpgradeWidget::IsInsideWindow(int x) const { return x >= mWindowLeft && x <= mWindowLeft + mWindowWidth; }

bool UpgradeWidget::IsSnapping() const { return mSnap && !mSnap->IsFinished(); }

// The rests are -1024, -768, ... and 512. For x -900, -1024 is 124 away and -768 is 132 away, so
// -1024 wins. At -896 both are 128 away and -1024 stays.
int UpgradeWidget::SnapTarget(int x) {
    int best = kFirstRest;
    for (int i = 1; i < kRestCount; ++i) {
        const int target = kFirstRest + kRestStep * i;
        // Strictly nearer only: of two equally near the first stays.
        if (std::abs(x - target) < std::abs(x - best)) best = target;
    }
    return best;
}

void UpgradeWidget::Snap() {
    // The glide runs over kSnapTime from the present scroll. OnUpdate steps it.
    mSnap = std::make_unique<Animation>(static_cast<float>(mScroll), static_cast<float>(SnapTarget(mScroll)), kSnapTime,
                                        0.0f);
}

void UpgradeWidget::Layout() {
    int selected = kNoUpgradeSelected;
    for (const std::unique_ptr<UpgradeItem>& item : mItems) {
        const int x = item->GetKind() * mSpacing + mScroll;
        item->SetX(x);
        item->SetInside(IsInsideWindow(x));
        // Items stand a spacing apart, so normally only one falls within 413 to 611. If several
        // do, the last one in kind order wins.
        if (x >= UpgradeItem::kMiddleLeft && x <= UpgradeItem::kMiddleRight) selected = item->GetKind();
    }
    mSelected = selected;
    // Reported every frame, including kNoUpgradeSelected when no item is in the middle.
    if (mListener) mListener->SelectUpgrade(selected);
}

QNResultEnum UpgradeWidget::OnUpdate(float dt) {
    // The rest follows the glide, so a press mid-glide has the right base to drag from.
    if (IsSnapping()) mScroll = mRestScroll = static_cast<int>(mSnap->Step(dt));
    for (const std::unique_ptr<UpgradeItem>& item : mItems) item->Update(dt);
    Layout();
    return QN_OK;
}

QNResultEnum UpgradeWidget::GetMouseCapture(const math::Vector3& point, widget::MouseCapture* out) {
    if (out) out->Set(this, mWindow, point, false);
    return QN_OK;
}

QNResultEnum UpgradeWidget::OnWidgetMouseDown(const math::Vector3&, int) {
    // A glide still running would keep moving the strip under the pointer.
    mSnap.reset();
    // The drag is measured from this scroll.
    mRestScroll = mScroll;
    return QN_OK;
}

QNResultEnum UpgradeWidget::OnCapturedMouseDrag(const widget::MouseCapture& capture, const math::Vector3& point) {
    if (QNResultEnum r = widget::WidgetListener::OnCapturedMouseDrag(capture, point)) return r;
    // For example, a rest of -512 dragged 100 to the left gives -612. The offset is truncated to
    // whole units.
    mScroll = static_cast<int>(point.x - capture.point.x) + mRestScroll;
    return QN_OK;
}

QNResultEnum UpgradeWidget::OnCapturedMouseUp(const widget::MouseCapture& capture, const math::Vector3& point,
                                              int button) {
    if (QNResultEnum r = widget::WidgetListener::OnCapturedMouseUp(capture, point, button)) return r;
    // The release is handled by the base first; a failure there skips the snap.
    Snap();
    return QN_OK;
}
