#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Play/ui/LayerBuilders.h"

class CounterAnimator;
class LayerAnimator;

namespace file {
class ImageContainer;
}

// The icon of a quest kind from the process-wide picture
// "data/gui/quest_icons", at its place within a quest cell, added nowhere;
// layer and description both empty for a kind without an icon. The picture
// opens on first use and stays; a failed open is tried again next time.
BuiltLayer<layer::ImageLayer> GetQuestIcon(int kind);
// Lets the icons' picture go: before the file system at exit, and whenever
// the data folder changes (tests).
void ReleaseQuestIcons();

// One quest of the start and summary dialogs: a tile of "data/gui/start_end"
// with the quest's icon and an empty count, added to the parent at the
// tile's picture position, invisible until the dialog fades it in. Its
// layers are its own and leave the parent with it.
class QuestCell {
public:
    QuestCell(layer::Layer* parent, int kind, int count);
    QuestCell(layer::Layer* parent, const std::wstring& entry, int kind, int count);
    virtual ~QuestCell();
    QuestCell(const QuestCell&) = delete;
    QuestCell& operator=(const QuestCell&) = delete;

    const BuiltLayer<layer::ImageLayer>& GetCellLayer() const { return mCell; }
    const BuiltLayer<layer::TextLayer>& GetCountText() const { return mCount; }
    const BuiltLayer<layer::ImageLayer>& GetIcon() const { return mIcon; }
    // The number the count runs up to; the text stays empty until the
    // dialog's counter writes it.
    int GetTarget() const { return mTarget; }

protected:
    file::ImageContainer* GetPicture() const { return mPicture.get(); }

private:
    std::unique_ptr<file::ImageContainer> mPicture;
    layer::Layer* mParent;
    std::wstring mEntry;
    int mTarget;
    BuiltLayer<layer::ImageLayer> mCell;
    BuiltLayer<layer::ImageLayer> mIcon;
    BuiltLayer<layer::TextLayer> mCount;
};

// Where the dialogs' cells come to rest in the quests' well, from the
// well's x and width and the cell's width, in whole units as the picture
// gives them.
struct CellPositions {
    enum Place { kEnd, kMiddle, kThird, kQuarter, kTwoThirds, kThreeQuarters, kPlaceCount };

    static CellPositions FromWell(int wellX, int wellWidth, int cellWidth);
    float At(Place place) const { return x[place]; }

    float x[kPlaceCount] = {};
};

// How one cell enters: its moves in x (each after its own delay, one after
// another), then the delays of its fade-in and of its count.
struct CellEntrance {
    struct Move {
        const char* curve;
        CellPositions::Place from;
        CellPositions::Place to;
        float delay;
    };
    std::vector<Move> moves;
    float fadeDelay;
    float countDelay;
};

// The entrances of 1, 2 or 3 cells; any other count has none.
using CellChoreography = std::vector<std::vector<CellEntrance>>;
const std::vector<CellEntrance>& EntrancesFor(const CellChoreography& choreography, std::size_t count);

// The tweens of one cell's entrance: moves of 0.3 s and the fade over 0.3 s
// on the cell's layer, the count over 0.5 s from 0 to target.
void StageEntrance(const CellEntrance& entrance, const CellPositions& positions, float target, LayerAnimator& animator,
                   CounterAnimator& counter);
