#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Vector3.h"
#include "Game/Play/board/CellCoord.h"
#include "Game/Play/board/EffectsSink.h"

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
}
namespace render {
class Image;
}

// The four figures a path can trace, four cells each.
enum FigureKind : int32_t {
    FIGURE_NONE = 0,
    FIGURE_G = 1,     // an L
    FIGURE_LINE = 2,  // a straight line
    FIGURE_Z = 3,     // an S or Z
    FIGURE_BOMB = 4,  // a 2 x 2 square
};

// The figure that four cells, each a step from the one before, trace; none
// when they trace no figure.
int32_t FigureOfCells(const match3::CellCoord* cells);
// The bonus a kind awards: g a chain lightning, line a lightning, z a chain
// bomb, square a bomb; 0 for no kind.
int32_t FigureBonus(int32_t kind);
// The figures of a kind that earn its bonus: each lights one square of the
// kind's outline on the panel, one square a cell of the figure.
constexpr int32_t kFiguresPerBonus = 4;

// One figure: its four cell pictures, which fly together to the panel.
class Shape : public layer::Layer {
public:
    Shape();
    ~Shape() override;

    void Setup(render::Image* cellPicture, int32_t kind);
    void AddCell(int index, const math::Vector3& position);
    void StartFlight(const math::Vector3& target, float targetScale);
    void Update(float dt);

    int32_t GetKind() const { return mKind; }
    bool HasArrived() const { return mArrived; }
    render::Image* GetCellPicture() const { return mPicture; }
    layer::ImageLayer* GetCell(int index) const { return mCells[index]; }

private:
    render::Image* mPicture = nullptr;
    math::Vector3 mHalf{0.0f, 0.0f, 0.0f};
    int32_t mKind = FIGURE_NONE;
    layer::ImageLayer* mCells[4] = {};
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    bool mFlying = false;
    math::Vector3 mStart{0.0f, 0.0f, 0.0f};
    math::Vector3 mTarget{0.0f, 0.0f, 0.0f};
    float mTargetScale = 1.0f;
    float mSpeed = 0.0f;
    float mProgress = 0.0f;
    float mFade = 0.0f;
    bool mArrived = false;
};

// The HUD's figure panel: per figure kind four squares lit one per figure
// collected towards the next bonus, a meter, and the bonus it awards.
class ShapePanel : public layer::Layer {
public:
    ShapePanel();
    ~ShapePanel() override;

    // kinds: the level's figure kinds; effects: where the panel's particles
    // go (null: none).
    QNResultEnum Init(file::ImageContainer* interfacePicture, const std::vector<int32_t>& kinds, EffectsSink* effects);
    void UpdateMeters(float dt);
    // Counts one more figure of the kind when its path is released; the
    // bonus type when it completes kFiguresPerBonus since the last bonus
    // (the fourth), else 0. The count is kept apart from the panel's
    // display, which follows the figures' arrivals, so figures still in
    // flight count too.
    int32_t CountFigure(int32_t kind);
    void OnFigureArrived(int32_t kind);
    void RefreshSlot(int32_t kind);
    void OnSquareEffectDone(EffectId effect);

    int32_t GetCount(int32_t kind) const { return Valid(kind) ? mSlots[kind].count : 0; }
    float GetProgressTarget(int32_t kind) const { return Valid(kind) ? mSlots[kind].target : 0.0f; }
    math::Vector3 GetCentre(int32_t kind) const { return Valid(kind) ? mSlots[kind].centre : math::Vector3{}; }
    float GetSquareWidth(int32_t kind) const { return Valid(kind) ? mSlots[kind].squareWidth : 0.0f; }
    float GetSquareHeight(int32_t kind) const { return Valid(kind) ? mSlots[kind].squareHeight : 0.0f; }
    layer::ImageLayer* GetSquare(int32_t kind, int index) const {
        return Valid(kind) ? mSlots[kind].squares[index] : nullptr;
    }
    layer::ImageLayer* GetMeter(int32_t kind) const { return Valid(kind) ? mSlots[kind].tiles[4] : nullptr; }

private:
    struct Slot {
        layer::ImageLayer* squares[kFiguresPerBonus] = {};
        layer::ImageLayer* tiles[5] = {};
        int32_t count = 0;
        float target = 0.0f;
        float shown = 0.0f;
        math::Vector3 centre{0.0f, 0.0f, 0.0f};
        float squareWidth = 0.0f;
        float squareHeight = 0.0f;
        layer::ImageLayer* icon = nullptr;
        layer::ImageLayer* background = nullptr;
        std::vector<EffectId> effects[kFiguresPerBonus];
    };

    static bool Valid(int32_t kind) { return kind >= FIGURE_G && kind <= FIGURE_BOMB; }

    EffectsSink* mEffects = nullptr;
    Slot mSlots[5];
    int32_t mCommitted[5] = {};
    std::vector<int32_t> mKinds;
    layer::ImageLayer* mFrame = nullptr;
    std::vector<layer::Layer*> mOwned;
    // Effects that outlive the panel find it gone.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
