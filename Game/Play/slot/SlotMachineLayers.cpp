/*
 * Shows a SlotMachine in layers built from the interface picture and keeps those layers in step
 * with it. The constructor reads reel and prize-icon geometry from the picture's entry rectangles,
 * then builds the colour cells, the buy area with its dialog, and the frames. The machine then
 * calls AddReel for each reel, which hangs a strip under the matching back and a prize holder
 * under the frame. On each update, Sync copies the machine's cell, reel, icon, frame and purchase
 * state into the layers, pairing them by index, and Update advances the particle effects.
 */
#include "Game/Play/slot/SlotMachineLayers.h"

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/slot/BuyBonusDialog.h"
#include "Game/Play/ui/DestroyLayerPairs.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/Pictures.h"

namespace {

// The entries of a colour's cell; purple (0) has only its back.
struct CellEntries {
    // Entry names in the interface picture; gem, fill and number are null for purple.
    const wchar_t* back;
    const wchar_t* gem;
    const wchar_t* fill;
    const wchar_t* number;
};

// Maps chip colours 1 to 4 to their entries; any other colour, purple included, gets only a back,
// and only the four cell colours reach BuildCell.
CellEntries EntriesOf(int colour) {
    switch (colour) {
        case 1:
            return {L"slot/colors/red/red_back", L"slot/colors/red/red_gem", L"slot/colors/red/red_full",
                    L"slot/colors/red/red_gem_txt"};
        case 2:
            return {L"slot/colors/blue/blue_back", L"slot/colors/blue/blue_gem", L"slot/colors/blue/blue_full",
                    L"slot/colors/blue/blue_gem_txt"};
        case 3:
            return {L"slot/colors/green/green_back", L"slot/colors/green/green_gem", L"slot/colors/green/green_full",
                    L"slot/colors/green/green_gem_txt"};
        case 4:
            return {L"slot/colors/yellow/yellow_back", L"slot/colors/yellow/yellow_gem",
                    L"slot/colors/yellow/yellow_full", L"slot/colors/yellow/yellow_gem_txt"};
        default:
            return {L"slot/colors/purple/purple_back", nullptr, nullptr, nullptr};
    }
}

// Per icon kind: the strip and flying image, and the panel it flies to.
const wchar_t* const kIconEntries[4] = {L"slot/icons/time_ico", L"slot/icons/luck_ico", L"slot/icons/score_ico",
                                        L"slot/icons/gem_ico"};
// Indexed by icon kind, like kIconEntries; kinds 2 and 3 both fly to the score panel.
const wchar_t* const kTargetEntries[4] = {L"timer/timer_back", L"quests/quests_back", L"time_score/score_back",
                                          L"time_score/score_back"};
const wchar_t* const kWindowEntry = L"slot/slot_back/slot_back";
const wchar_t* const kFrameEntry = L"slot/frames/frame_5";

// Without a picture or its entry the rectangle is all zero, and the sums below then take it as
// zero.
math::IntRect RectOf(file::ImageContainer* picture, const wchar_t* entry) {
    const base::ImageInfo* info = picture ? picture->GetImageInfo(entry) : nullptr;
    return info ? info->rect : math::IntRect{0, 0, 0, 0};
}

}  // namespace

SlotMachineLayers::SlotMachineLayers(layer::Layer* parent, SlotMachine& machine) : mParent(parent), mMachine(&machine) {
    mPicture.reset(file::FileManager::Instance()->OpenImageContainer(kInterfacePicture));
    // The error is logged and the build goes on.
    if (!mPicture) QN_LOG_ERROR(L"No picture \"%s\"\n") % kInterfacePicture;

    const math::IntRect window = RectOf(mPicture.get(), kWindowEntry);
    const math::IntRect icon = RectOf(mPicture.get(), kIconEntries[0]);
    // The picture's sizes replace the default geometry only when both the window and an icon have
    // height; otherwise the defaults stand.
    if (window.height > 0 && icon.height > 0)
        mReelGeometry = ShuffleAnimator::Geometry{window.width, window.height, icon.width, icon.height};
    const math::IntRect frame = RectOf(mPicture.get(), kFrameEntry);
    for (std::size_t i = 0; i < SlotMachine::kMaxReels; ++i) {
        const int colour = i < SlotMachine::kCellCount ? SlotMachine::kCellColours[i] : SlotMachine::kPurpleColour;
        const math::IntRect back = RectOf(mPicture.get(), EntriesOf(colour).back);
        // A reel's icon grows half an icon plus 2 right of its back's left edge, in the frame's
        // space, halfway down the frame. With back.x 40, frame.x 10 and icon width 35, the start
        // is 17 + 40 - 10 + 2 = 49. The fifth start uses the purple back.
        mIconGeometry.starts[i] = {icon.width / 2 + back.x - frame.x + 2, frame.height / 2};
    }
    for (std::size_t kind = 0; kind < 4; ++kind) {
        const math::IntRect target = RectOf(mPicture.get(), kTargetEntries[kind]);
        // Each kind flies to its panel's centre, measured from the frame's top-left.
        mIconGeometry.targets[kind] = {target.x + target.width / 2 - frame.x, target.y + target.height / 2 - frame.y};
    }

    // Cells come first because AddReel hangs reel windows on their backs. The frame is built here,
    // before any AddReel, because AddReel adds prize holders to it.
    for (int colour : SlotMachine::kCellColours) BuildCell(colour);
    BuildPurchase();
    BuildFrames();
}

SlotMachineLayers::~SlotMachineLayers() {
    // The dialog leaves the frame manager while it still exists. Below, children go before the
    // layers they hang from: strip icons before their window, windows before the backs, holders
    // before the frame, the sparkle before the buy back, the buy images before the buy area, and
    // the area before the Buyer it calls.
    if (mDialog && mDialog->GetFrameManager())
        // Teardown: the frame goes whatever the manager answers.
        (void)mDialog->GetFrameManager()->RemoveFrame(mDialog.get(), false, false);
    mDialog.reset();
    for (IconLayers& icon : mIcons) {
        DestroyLayerPairs(icon.images.begin(), icon.images.end());
        icon.flash.reset();
        icon.holder.reset();
    }
    for (ReelLayers& reel : mReels) {
        DestroyLayerPairs(reel.strip.begin(), reel.strip.end());
        DestroyLayerPair(reel.window);
    }
    mSlotEffect.reset();
    DestroyLayerPair(mMiddleFrame);
    DestroyLayerPair(mFrame);
    mSparkle.reset();
    DestroyLayerPair(mBuyImage);
    DestroyLayerPair(mBuyBack);
    mBuyArea.reset();
    mBuyer.reset();
    DestroyLayerPair(mPurple);
    for (CellLayers& cell : mCells) {
        DestroyLayerPair(cell.number);
        DestroyLayerPair(cell.fill);
        DestroyLayerPair(cell.gem);
        DestroyLayerPair(cell.back);
    }
}

// Builds one cell's back, gem, fill and number under the parent, none of them taking hits. The
// number is optional: without its entry the cell has none, and Sync skips it.
void SlotMachineLayers::BuildCell(int colour) {
    const CellEntries entries = EntriesOf(colour);
    CellLayers cell;
    file::ImageContainer* picture = mPicture.get();
    cell.back = CreateImageLayer(picture, entries.back, mParent);
    cell.back.layer->SetHitTestable(false);
    cell.gem = CreateImageLayer(picture, entries.gem, mParent);
    cell.gem.layer->SetHitTestable(false);
    cell.fill = CreateProgressLayer(picture, entries.fill, mParent);
    cell.fill.layer->SetHitTestable(false);
    // The progress layer draws at twice its position.
    cell.fill.layer->SetX(static_cast<float>(cell.fill.info->rect.x / 2));
    cell.fill.layer->SetY(static_cast<float>(cell.fill.info->rect.y / 2));
    cell.number = CreateTextLayer(picture, entries.number, L"", mParent);
    if (cell.number.layer) {
        const math::IntRect gem = cell.gem.info->rect;
        // The number is anchored on the gem's centre and stays hidden until Sync shows it.
        cell.number.layer->SetHorizontalAnchor(2);
        cell.number.layer->SetVerticalAnchor(2);
        cell.number.layer->SetX(static_cast<float>(gem.x + gem.width / 2));
        cell.number.layer->SetY(static_cast<float>(gem.y + gem.height / 2));
        cell.number.layer->SetHitTestable(false);
        cell.number.layer->SetVisible(false);
    }
    mCells.push_back(std::move(cell));
}

// The buy back and image are made without a parent and hang under a hit area that covers the buy
// back's rectangle; the area's Buyer opens the dialog.
void SlotMachineLayers::BuildPurchase() {
    file::ImageContainer* picture = mPicture.get();
    mPurple = CreateImageLayer(picture, EntriesOf(SlotMachine::kPurpleColour).back, mParent);
    mBuyBack = CreateImageLayer(picture, L"slot/buy_slot/slot_buy_back", nullptr);
    mBuyImage = CreateImageLayer(picture, L"slot/buy_slot/slot_buy", nullptr);
    const math::IntRect area = mBuyBack.info->rect;
    mBuyArea = std::make_unique<layer::RectHitLayer>();
    mBuyArea->SetRect(math::Rect{static_cast<float>(area.x), static_cast<float>(area.y), static_cast<float>(area.width),
                                 static_cast<float>(area.height)});
    mBuyer = std::make_unique<Buyer>(*this);
    mBuyArea->SetListener(mBuyer.get());
    mBuyArea->AddChild(mBuyBack.layer);
    mBuyArea->AddChild(mBuyImage.layer);
    mBuyBack.layer->SetHitTestable(false);
    mBuyImage.layer->SetHitTestable(false);
    mParent->AddChild(mBuyArea.get());
    // The sparkle plays at once, 10 above the area's centre in the buy back's space.
    mSparkle = MakeEffect("flash_00", 1, true);
    mSparkle->SetPosition(
        math::Vector3{static_cast<float>(area.width / 2), static_cast<float>(area.height / 2 - 10), 0.0f});
    mBuyBack.layer->AddChild(mSparkle.get());

    mDialog = std::make_unique<BuyBonusDialog>(mMachine->GetPurchase());
    // A dialog that fails to build is dropped, and OpenDialog then does nothing.
    if (mDialog->Init() != QN_OK) {
        QN_LOG_ERROR(L"The slot reel's buy dialog cannot be built; the reel cannot be bought\n");
        mDialog.reset();
    }
    // Set opposite to the purchase, so the first Sync applies the bought or unbought look.
    mShownBought = !mMachine->GetPurchase().IsBought();
}

void SlotMachineLayers::BuildFrames() {
    file::ImageContainer* picture = mPicture.get();
    mFrame = CreateImageLayer(picture, kFrameEntry, mParent);
    mFrame.layer->SetHitTestable(false);
    mMiddleFrame = CreateImageLayer(picture, L"slot/frames/middle_frame_5", mParent);
    mMiddleFrame.layer->SetHitTestable(false);
    // The middle frame stays hidden until a spin; its slot effect is built stopped, and Sync
    // starts it.
    mMiddleFrame.layer->SetVisible(false);
    mSlotEffect = MakeEffect("slot", 2, false);
    mMiddleFrame.layer->AddChild(mSlotEffect.get());
}

layer::Layer* SlotMachineLayers::ReelParent(int colour, std::size_t index) const {
    // Reels follow the cell order, so reel i of the first four hangs under cell i's back; the
    // purple reel hangs under the purple back.
    if (colour == SlotMachine::kPurpleColour) return mPurple.layer;
    return mCells[index].back.layer;
}

// Called once for each machine reel and in the same order, because Sync pairs layers and reels by
// index.
void SlotMachineLayers::AddReel(int colour) {
    const std::size_t index = mReels.size();
    file::ImageContainer* picture = mPicture.get();
    ReelLayers reel;
    reel.window = CreateImageLayer(picture, kWindowEntry, ReelParent(colour, index));
    reel.window.layer->SetPosition(math::Vector3{0.0f, 0.0f, 0.0f});
    reel.window.layer->SetHitTestable(false);
    reel.window.layer->SetVisible(false);
    // The kind repeats every four icons, so the icon that stops in the middle for stop value s
    // shows kind s mod 4, as GetKind says.
    for (int k = 0; k < ShuffleAnimator::kIconCount; ++k) {
        auto& icon = reel.strip[static_cast<std::size_t>(k)];
        icon = CreateImageLayer(picture, kIconEntries[k % 4], reel.window.layer);
        icon.layer->SetHitTestable(false);
    }
    mReels.push_back(std::move(reel));

    IconLayers prize;
    // The holder hangs under the frame and Sync moves and scales it. Its four images, one per
    // kind, are offset by half their size so they stay centred on it.
    prize.holder = std::make_unique<layer::Layer>();
    prize.holder->SetHitTestable(false);
    mFrame.layer->AddChild(prize.holder.get());
    prize.flash = MakeEffect("slot_flash", 2, false);
    prize.holder->AddChild(prize.flash.get());
    for (std::size_t kind = 0; kind < 4; ++kind) {
        auto& image = prize.images[kind];
        image = CreateImageLayer(picture, kIconEntries[kind], prize.holder.get());
        // Centred on the holder, which grows and flies.
        image.layer->SetX(static_cast<float>(-image.info->rect.width / 2));
        image.layer->SetY(static_cast<float>(-image.info->rect.height / 2));
        image.layer->SetHitTestable(false);
        image.layer->SetVisible(false);
    }
    mIcons.push_back(std::move(prize));
}

// Always returns a layer. Without a particle system or an emitter of that name the layer is empty,
// and the helpers below skip it.
std::unique_ptr<layer::ParticlesLayer> SlotMachineLayers::MakeEffect(const char* name, int loopMode, bool playing) {
    auto effect = std::make_unique<layer::ParticlesLayer>();
    render::ParticleSystem* system = render::ParticleSystem::Peek();
    // An effect the particle file lacks is no effect.
    render::ParticleEmitter* emitter = system ? system->CreateEmitter(name) : nullptr;
    if (emitter) {
        emitter->SetLoopMode(loopMode);
        emitter->SetState(playing ? render::PARTICLE_PLAYING : render::PARTICLE_STOPPED);
        effect->SetEmitter(emitter, true);
    }
    return effect;
}

void SlotMachineLayers::SetEffectPlaying(layer::ParticlesLayer* effect, bool playing) {
    render::ParticleEmitter* emitter = effect ? effect->GetEmitter() : nullptr;
    if (emitter) emitter->SetState(playing ? render::PARTICLE_PLAYING : render::PARTICLE_STOPPED);
}

void SlotMachineLayers::UpdateEffect(layer::ParticlesLayer* effect, float dt) {
    render::ParticleEmitter* emitter = effect ? effect->GetEmitter() : nullptr;
    if (emitter) emitter->Update(dt);
}

void SlotMachineLayers::Update(float dt) {
    for (IconLayers& icon : mIcons) UpdateEffect(icon.flash.get(), dt);
    UpdateEffect(mSlotEffect.get(), dt);
    // The sparkle runs only while the reel is unbought.
    if (!mMachine->GetPurchase().IsBought()) UpdateEffect(mSparkle.get(), dt);
}

void SlotMachineLayers::Sync() {
    const std::vector<SlotColourCell>& cells = mMachine->GetCells();
    // Each loop stops at the shorter of the two lists.
    for (std::size_t i = 0; i < mCells.size() && i < cells.size(); ++i) {
        const SlotColourCell& cell = cells[i];
        CellLayers& layers = mCells[i];
        layers.fill.layer->SetMax(cell.GetCapacity());
        layers.fill.layer->SetValue(cell.GetValue());
        layers.fill.layer->SetVisible(cell.IsFillShown());
        layers.gem.layer->SetVisible(cell.IsGemShown());
        if (layers.number.layer) {
            layers.number.layer->SetVisible(cell.IsNumberShown());
            const std::wstring number = std::to_wstring(cell.GetShownNumber());
            // The text is rewritten only when shown and changed, not on every frame.
            if (cell.IsNumberShown() && layers.number.layer->GetText() != number) layers.number.layer->SetText(number);
        }
    }

    const auto& reels = mMachine->GetReels();
    for (std::size_t i = 0; i < mReels.size() && i < reels.size(); ++i) {
        const ShuffleAnimator& reel = *reels[i];
        ReelLayers& layers = mReels[i];
        layers.window.layer->SetVisible(reel.IsWindowVisible());
        layers.window.layer->SetOpacity(reel.GetOpacity());
        for (int k = 0; k < ShuffleAnimator::kIconCount; ++k) {
            layer::ImageLayer* icon = layers.strip[static_cast<std::size_t>(k)].layer;
            // Icons outside 0 to kStripTop are hidden, so only the part of the strip inside the
            // window shows.
            icon->SetX(reel.GetIconX());
            icon->SetY(reel.GetIconY(k));
            icon->SetVisible(reel.IsIconVisible(k));
        }
    }

    const auto& icons = mMachine->GetPrizeIcons();
    for (std::size_t i = 0; i < mIcons.size() && i < icons.size(); ++i) {
        const SlotPrizeIcon& icon = *icons[i];
        IconLayers& layers = mIcons[i];
        layers.holder->SetPosition(math::Vector3{icon.GetX(), icon.GetY(), 0.0f});
        layers.holder->SetScale(math::Vector3{icon.GetScale(), icon.GetScale(), 1.0f});
        for (int kind = 0; kind < 4; ++kind)
            layers.images[static_cast<std::size_t>(kind)].layer->SetVisible(icon.IsIconVisible() &&
                                                                            icon.GetKind() == kind);
        // An effect's state is set only when it changes, so a playing emitter is not set again on
        // every frame.
        if (icon.IsFlashPlaying() != layers.flashPlaying) {
            layers.flashPlaying = icon.IsFlashPlaying();
            SetEffectPlaying(layers.flash.get(), layers.flashPlaying);
        }
    }

    mMiddleFrame.layer->SetVisible(mMachine->IsMiddleFrameVisible());
    mMiddleFrame.layer->SetOpacity(mMachine->GetMiddleFrameOpacity());
    if (mMachine->IsSlotEffectPlaying() != mSlotEffectPlaying) {
        mSlotEffectPlaying = mMachine->IsSlotEffectPlaying();
        SetEffectPlaying(mSlotEffect.get(), mSlotEffectPlaying);
    }

    // Once bought, the purple back takes hits, the buy area and its images hide, and the sparkle
    // is interrupted.
    const bool bought = mMachine->GetPurchase().IsBought();
    if (bought != mShownBought) {
        mShownBought = bought;
        mPurple.layer->SetHitTestable(bought);
        mBuyBack.layer->SetVisible(!bought);
        mBuyImage.layer->SetVisible(!bought);
        mBuyArea->SetVisible(!bought);
        mBuyArea->SetHitTestable(!bought);
        render::ParticleEmitter* sparkle = mSparkle->GetEmitter();
        if (sparkle && bought) sparkle->SetState(render::PARTICLE_INTERRUPTED);
    }
}

void SlotMachineLayers::OpenDialog() {
    // Nothing happens without a built dialog or a global frame manager.
    if (!mDialog || !game::gFrameManager) return;
    if (mDialog->Open(*game::gFrameManager) != QN_OK) QN_LOG_ERROR(L"The slot reel's buy dialog cannot be shown\n");
}

QNResultEnum SlotMachineLayers::Buyer::OnMouseDown(const math::Vector3&, const layer::OnMouseDown&) {
    mPressed = true;
    return QN_OK;
}

QNResultEnum SlotMachineLayers::Buyer::OnMouseUp(const math::Vector3&, const layer::OnMouseUp&) {
    // A release counts only after a press on the area. The dialog opens only while the purchase's
    // button is enabled, which the machine turns off from a spin to its payout, and while the reel
    // is still unbought.
    if (!mPressed) return QN_OK;
    mPressed = false;
    if (mOwner->mMachine->GetPurchase().IsButtonEnabled() && !mOwner->mMachine->GetPurchase().IsBought())
        mOwner->OpenDialog();
    return QN_OK;
}
