#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Layer/RectHitLayer.h"
#include "Core/Resource/ResourcePtr.h"
#include "Game/Play/board/Board.h"
#include "Game/Play/board/BonusArea.h"
#include "Game/Play/board/EffectsSink.h"
#include "Game/Play/field/ShapeManager.h"
#include "Game/Play/field/ShuffleWave.h"

namespace animation {
class AnimData;
}
namespace file {
class ImageContainer;
}
namespace render {
class Image;
}

class BoardHost;
class PathArrows;
class PathExecution;
class ZorvekBoard;
class ZorvekChip;

// The game's board: the level's chips with their pictures, the pointer
// turned into a path, a released path turned into a move carried out by a
// path execution, and the board's life between moves (the drop-in, glints,
// the shuffle). The game field, behind BoardHost, is told of every
// collected chip, the end of every move, the end of the drop-in and of a
// shuffle, and blocks the board when it must take no path.
class ZorvekBoard : public match3::Board {
public:
    static constexpr int kBeamSceneCount = 6;
    // How long a chip taken from the path waits before the next one.
    static constexpr float kChipInterval = 0.04f;

    // sounds and effects must outlive the board.
    ZorvekBoard(SoundSink* sounds, EffectsSink* effects);
    ~ZorvekBoard() override;

    // Pictures from the level's "interface" picture, the grid from its two
    // corner markers, random chips of the level's colours, the beam scenes.
    // The first failure is returned (logged); the board is then deleted.
    QNResultEnum Load(BoardHost* field, uint32_t cols, uint32_t rows, const std::vector<int32_t>& levelColours,
                      file::ImageContainer* interfacePicture);

    void OnPathCellAdded(int32_t col, int32_t row) override;
    void OnPathCellRemoved() override;
    // Every cell a random chip, invisible until the drop-in.
    QNResultEnum Fill() override;
    // A chip of a random level colour in the chips layer, owned by the board.
    QNResultEnum CreateRandomChip(ZorvekChip** out);

    // The bonus area fills targets; with highlight every target chip learns
    // that the bonus at cell would hit it.
    virtual void CollectBonusTargets(int32_t bonusType, const match3::CellCoord& cell, bool highlight,
                                     BonusTargets& targets);
    // Takes back the highlight of every target (the list's first cell is
    // the bonus).
    virtual void ClearBonusTargets(const BonusTargets& targets);

    bool HasGroupOfThree() const;
    // The chip at cell will turn into that bonus when collected (or now).
    void PlaceBonus(const match3::CellCoord& cell, int32_t bonusType, bool startNow);
    // Fires the bonus chip at cell on its own.
    void TriggerBonus(const match3::CellCoord& cell);
    void PrepareShuffle();
    // Drops the path being drawn and everything that shows it; a running
    // move keeps its figures.
    void DiscardPath();
    void StartAppearWave();
    void StopChipEffects();
    // The effects and the field's count of a collected chip.
    void PlayCollectEffects(ZorvekChip* chip);

    QNResultEnum OnUpdate(float dt) override;
    QNResultEnum OnCapturedMouseUp(const widget::MouseCapture& capture, const math::Vector3& point,
                                   int button) override;
    QNResultEnum OnCapturedMouseDrag(const widget::MouseCapture& capture, const math::Vector3& point) override;
    // Takes the capture only for a press on the grid itself.
    QNResultEnum OnMouseDown(const math::Vector3& point, const layer::OnMouseDown& event) override;
    QNResultEnum OnWidgetMouseDown(const math::Vector3& point, int button) override;
    QNResultEnum OnWidgetMouseMove(const math::Vector3& point) override;
    QNResultEnum GetMouseCapture(const math::Vector3& point, widget::MouseCapture* out) override;

    // A point of the hit area to a cell; the ring round the grid gives -1
    // and cols (rows).
    match3::CellCoord PointToCell(const math::Vector3& point) const;

    // A frozen board does not advance at all (the game is paused).
    void SetFrozen(bool frozen) { mFrozen = frozen; }
    bool IsFrozen() const { return mFrozen; }
    // No glints while paused (the field's input lock).
    void SetPaused(bool paused) { mPaused = paused; }
    // A blocked board takes no path; blocking drops the path being dragged.
    void SetBlocked(bool blocked);
    bool IsBlocked() const { return mBlocked; }
    bool IsAppearing() const { return mAppearing; }
    bool HasPendingPress() const { return mPendingPress; }

    BoardHost* GetHost() const { return mField; }
    EffectsSink* GetEffects() const { return mEffects; }
    ShapeManager& GetShapeManager() { return mShapeManager; }
    PathArrows* GetArrows() const { return mArrows; }
    layer::Layer& GetChipsLayer() { return mChipsLayer; }
    layer::RectHitLayer& GetHitArea() { return mHitArea; }
    const std::vector<std::unique_ptr<PathExecution>>& GetExecutions() const { return mExecutions; }
    ShuffleWave& GetShuffleWave() { return mShuffle; }
    float GetCellWidth() const { return mCellWidth; }
    float GetCellHeight() const { return mCellHeight; }
    render::Image* GetColourImage(int32_t colour) const;
    math::Vector3 GetColourOffset(int32_t colour) const;
    const resource::ResourcePtr<animation::AnimData>& GetBeamScene(int32_t scene) const;
    // The chip in the cell (inside the grid), or null.
    ZorvekChip* ChipAt(const match3::CellCoord& cell) const;
    const std::vector<std::unique_ptr<match3::Chip>>& GetChips() const { return mChips; }

private:
    QNResultEnum LoadChipImage(file::ImageContainer* picture, const wchar_t* name, const wchar_t* centre,
                               render::Image*& image, math::Vector3& offset);
    QNResultEnum UpdateExecutions(float dt);
    QNResultEnum UpdateChips(float dt);
    void UpdateGlints(float dt);
    void DeleteChip(std::size_t index);

    BoardHost* mField = nullptr;
    EffectsSink* mEffects;
    BonusArea mBonusArea;
    ShapeManager mShapeManager;
    layer::RectHitLayer mHitArea;
    float mCellWidth = 0.0f;
    float mCellHeight = 0.0f;
    render::Image* mColourImages[5] = {};
    math::Vector3 mColourOffsets[5] = {};
    render::Image* mBonusImages[5] = {};
    math::Vector3 mBonusOffsets[5] = {};
    std::vector<int32_t> mLevelColours;
    bool mPaused = false;
    bool mFrozen = false;
    bool mAppearing = false;
    bool mBlocked = false;
    match3::CellCoord mPressedCell{0, 0};
    match3::CellCoord mCurrentCell{0, 0};
    bool mPendingPress = false;
    layer::Layer mChipsLayer;
    PathArrows* mArrows = nullptr;
    std::vector<std::unique_ptr<PathExecution>> mExecutions;
    ShuffleWave mShuffle;
    resource::ResourcePtr<animation::AnimData> mBeamScenes[kBeamSceneCount];
    float mSweepTimer = 0.0f;
    float mGlintDelay = 0.0f;
    float mSweepThreshold = 0.0f;
};
