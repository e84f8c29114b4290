/*
 * Tracks the figures found in a drawn path and sends them to the figure panel. DetectFigures
 * rebuilds a queue whose entries are either a run of cells with no figure or a four-cell shape.
 * AwardBonuses turns the queued figures into bonus chips at the path's end. OnChipTaken counts
 * taken chips against the front entry and launches its shape towards the panel, and Update deletes
 * shapes once they arrive. Load must run first to set the board, the allowed figure kinds and the
 * three cell pictures.
 */
#include "Game/Play/field/ShapeManager.h"

#include <algorithm>
#include <string>

#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Game/Play/board/BoardHost.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/hud/ShapePanel.h"
#include "Game/Play/ui/GameShared.h"

ShapeManager::ShapeManager() { SetHitTestable(false); }

ShapeManager::~ShapeManager() {
    // Queued preview shapes and shapes in flight are both owned here and deleted with the manager.
    ClearPreview();
    for (Shape* shape : mFlying) DeleteShape(shape);
    mFlying.clear();
    for (render::Image*& picture : mPictures) {
        if (picture) picture->Release();
        delete picture;
        picture = nullptr;
    }
}

void ShapeManager::DeleteShape(Shape* shape) {
    layer::Layer::RemoveFromParent(shape);
    delete shape;
}

QNResultEnum ShapeManager::Load(ZorvekBoard* board, file::ImageContainer* interfacePicture) {
    mBoard = board;
    // Without a host the kind list is left as it is, and DetectFigures only accepts kinds in it.
    if (BoardHost* host = board->GetHost()) mKinds = host->GetFigureKinds();
    if (!game::gRender || !interfacePicture) return QN_FAIL;
    for (int i = 0; i < 3; ++i) {
        const std::wstring name = L"field/figure_chees_" + std::to_wstring(i + 1);
        if (!interfacePicture->GetImageInfo(name)) {
            QN_LOG_ERROR(L"No picture entry \"%s\"\n") % name;
            return QN_FAIL;
        }
        if (QNResultEnum r = game::gRender->CreateImage(name, interfacePicture, mPictures[i], nullptr)) {
            mPictures[i] = nullptr;
            return r;
        }
    }
    return QN_OK;
}

void ShapeManager::ClearPreview() {
    for (const Entry& entry : mQueue)
        if (entry.shape) DeleteShape(entry.shape);
    mQueue.clear();
    mTaken = 0;
}

void ShapeManager::DetectFigures(const match3::CellCoord* cells, uint32_t length) {
    ClearPreview();
    // Fewer than four cells can hold no figure.
    if (length < 4 || !mBoard) return;
    uint32_t remaining = length;
    uint32_t skipped = 0;
    uint32_t pictures = 0;
    uint32_t at = 0;
    // The earliest figure wins: the four cells at at are tried, a match takes all four, otherwise
    // one cell is skipped. Take 9 cells with a figure on cells 1–4. They give {1, none} then {4,
    // shape}, and cells 5–8 are tried next. If those form none, the leftover cells never enter the
    // queue.
    while (remaining >= 4) {
        const int32_t kind = FigureOfCells(cells + at);
        if (kind != FIGURE_NONE && std::find(mKinds.begin(), mKinds.end(), kind) != mKinds.end()) {
            auto* shape = new Shape();
            // Pictures cycle through the three loaded ones in detection order.
            shape->Setup(mPictures[pictures % 3], kind);
            ++pictures;
            for (int i = 0; i < 4; ++i)
                shape->AddCell(i, mBoard->GetCell(cells[at + static_cast<uint32_t>(i)]).position);
            // Cells before the figure become their own entry, so OnChipTaken counts those chips
            // before this figure's four.
            if (skipped > 0) {
                mQueue.push_back(Entry{skipped, nullptr});
                skipped = 0;
            }
            mQueue.push_back(Entry{4, shape});
            AddChild(shape);
            at += 4;
            remaining -= 4;
        } else {
            ++skipped;
            --remaining;
            ++at;
        }
    }
}

void ShapeManager::AwardBonuses(const match3::CellCoord* cells, uint32_t length) {
    BoardHost* host = mBoard ? mBoard->GetHost() : nullptr;
    ShapePanel* panel = host ? host->GetShapePanel() : nullptr;
    std::vector<int32_t> awards;
    for (const Entry& entry : mQueue) {
        if (!entry.shape || !panel) continue;
        if (const int32_t bonus = panel->CountFigure(entry.shape->GetKind())) awards.push_back(bonus);
    }
    const std::size_t k = std::min<std::size_t>(awards.size(), length);
    // Awards go in queue order onto the last k cells. With a path of 10 and two awards, the first
    // lands on cells[8] and the second on cells[9]. Passing false leaves the bonus transition
    // unstarted.
    for (std::size_t i = 0; i < k; ++i) mBoard->PlaceBonus(cells[length - k + i], awards[i], false);
    mTaken = 0;
}

void ShapeManager::OnChipTaken() {
    ++mTaken;
    // Chips are counted until the front entry's count is reached, and any surplus carries over to
    // the next entry. A run without a figure simply leaves the queue.
    if (mQueue.empty() || mTaken < mQueue.front().chips) return;
    const Entry entry = mQueue.front();
    mQueue.erase(mQueue.begin());
    mTaken -= entry.chips;
    if (!entry.shape) return;
    BoardHost* host = mBoard ? mBoard->GetHost() : nullptr;
    ShapePanel* panel = host ? host->GetShapePanel() : nullptr;
    const int32_t kind = entry.shape->GetKind();
    math::Vector3 target = entry.shape->GetPosition();
    float scale = 1.0f;
    render::Image* picture = entry.shape->GetCellPicture();
    // The shape flies to its kind's panel square, scaled by the average of the height and width
    // ratios: a 40 × 40 square and an 80 × 80 picture give 0.5. Without a panel or a sized picture
    // it flies to its own position at scale 1.
    if (panel && picture && picture->GetWidth() > 0 && picture->GetHeight() > 0) {
        target = panel->GetCentre(kind);
        scale = (panel->GetSquareHeight(kind) / static_cast<float>(picture->GetHeight()) +
                 panel->GetSquareWidth(kind) / static_cast<float>(picture->GetWidth())) *
                0.5f;
    }
    entry.shape->StartFlight(target, scale);
    mFlying.push_back(entry.shape);
    if (host) host->OnFigureCollected(kind);
}

void ShapeManager::Update(float dt) {
    BoardHost* host = mBoard ? mBoard->GetHost() : nullptr;
    ShapePanel* panel = host ? host->GetShapePanel() : nullptr;
    // i only advances past shapes still in flight, since erasing shifts the next one into i.
    for (std::size_t i = 0; i < mFlying.size();) {
        Shape* shape = mFlying[i];
        shape->Update(dt);
        if (!shape->HasArrived()) {
            ++i;
            continue;
        }
        if (panel) panel->OnFigureArrived(shape->GetKind());
        DeleteShape(shape);
        mFlying.erase(mFlying.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
