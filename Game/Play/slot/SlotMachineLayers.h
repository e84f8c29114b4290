#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/NoCopy.h"
#include "Core/Layer/HitTestListener.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Game/Play/slot/ShuffleAnimator.h"
#include "Game/Play/slot/SlotMachine.h"
#include "Game/Play/ui/LayerBuilders.h"

namespace file {
class ImageContainer;
}

class BuyBonusDialog;

// What the slot machine shows, built from the interface picture under the
// game field's left panel and brought up to date with the machine after
// every change. The machine's rules live in SlotMachine; nothing here
// decides anything.
class SlotMachineLayers : base::NoCopy {
public:
    // Builds the cells, the purchase's cell, the frames with the "slot"
    // effect, and reads the reel and icon geometry; the reels come with
    // AddReel. Missing entries leave layers without image (the builders
    // log them); a missing number entry leaves its cell without a number.
    SlotMachineLayers(layer::Layer* parent, SlotMachine& machine);
    ~SlotMachineLayers();

    const ShuffleAnimator::Geometry& GetReelGeometry() const { return mReelGeometry; }
    const SlotIconGeometry& GetIconGeometry() const { return mIconGeometry; }

    // The window and strip of the reel over its cell (or the purple cell),
    // and its prize icon's holder in the frame.
    void AddReel(int colour);
    // Moves the effects on and shows the machine's state.
    void Update(float dt);
    void Sync();

    // Tests look at what the player sees.
    layer::Layer* GetCellBack(std::size_t cell) const { return mCells[cell].back.layer; }
    ProgressLayer* GetCellFill(std::size_t cell) const { return mCells[cell].fill.layer; }
    layer::TextLayer* GetCellNumber(std::size_t cell) const { return mCells[cell].number.layer; }
    layer::ImageLayer* GetReelWindow(std::size_t reel) const { return mReels[reel].window.layer; }
    layer::ImageLayer* GetStripIcon(std::size_t reel, int k) const {
        return mReels[reel].strip[static_cast<std::size_t>(k)].layer;
    }
    layer::Layer* GetPrizeHolder(std::size_t reel) const { return mIcons[reel].holder.get(); }
    layer::ImageLayer* GetPrizeImage(std::size_t reel, int kind) const {
        return mIcons[reel].images[static_cast<std::size_t>(kind)].layer;
    }
    layer::ImageLayer* GetMiddleFrame() const { return mMiddleFrame.layer; }
    layer::ImageLayer* GetPurpleImage() const { return mPurple.layer; }
    layer::RectHitLayer* GetBuyArea() const { return mBuyArea.get(); }
    BuyBonusDialog* GetDialog() const { return mDialog.get(); }

private:
    struct CellLayers {
        BuiltLayer<layer::ImageLayer> back;
        BuiltLayer<layer::ImageLayer> gem;
        BuiltLayer<ProgressLayer> fill;
        BuiltLayer<layer::TextLayer> number;
    };
    struct ReelLayers {
        BuiltLayer<layer::ImageLayer> window;
        std::array<BuiltLayer<layer::ImageLayer>, ShuffleAnimator::kIconCount> strip;
    };
    struct IconLayers {
        std::unique_ptr<layer::Layer> holder;
        std::unique_ptr<layer::ParticlesLayer> flash;
        // One image per kind: the spin shows its kind's.
        std::array<BuiltLayer<layer::ImageLayer>, 4> images;
        bool flashPlaying = false;
    };

    // Opens the press on the buy area into the dialog.
    class Buyer : public layer::HitTestListener {
    public:
        explicit Buyer(SlotMachineLayers& owner) : mOwner(&owner) {}
        QNResultEnum OnMouseDown(const math::Vector3& point, const layer::OnMouseDown& event) override;
        QNResultEnum OnMouseUp(const math::Vector3& point, const layer::OnMouseUp& event) override;

    private:
        SlotMachineLayers* mOwner;
        bool mPressed = false;
    };

    void BuildCell(int colour);
    void BuildPurchase();
    void BuildFrames();
    layer::Layer* ReelParent(int colour, std::size_t index) const;
    void OpenDialog();
    void OnBought();
    static std::unique_ptr<layer::ParticlesLayer> MakeEffect(const char* name, int loopMode, bool playing);
    static void SetEffectPlaying(layer::ParticlesLayer* effect, bool playing);
    static void UpdateEffect(layer::ParticlesLayer* effect, float dt);

    layer::Layer* mParent;
    SlotMachine* mMachine;
    std::unique_ptr<file::ImageContainer> mPicture;
    ShuffleAnimator::Geometry mReelGeometry;
    SlotIconGeometry mIconGeometry;

    std::vector<CellLayers> mCells;
    BuiltLayer<layer::ImageLayer> mPurple;
    std::unique_ptr<layer::RectHitLayer> mBuyArea;
    BuiltLayer<layer::ImageLayer> mBuyBack;
    BuiltLayer<layer::ImageLayer> mBuyImage;
    std::unique_ptr<layer::ParticlesLayer> mSparkle;
    std::unique_ptr<Buyer> mBuyer;
    std::unique_ptr<BuyBonusDialog> mDialog;
    bool mShownBought = false;

    BuiltLayer<layer::ImageLayer> mFrame;
    BuiltLayer<layer::ImageLayer> mMiddleFrame;
    std::unique_ptr<layer::ParticlesLayer> mSlotEffect;
    bool mSlotEffectPlaying = false;

    std::vector<ReelLayers> mReels;
    std::vector<IconLayers> mIcons;
};
