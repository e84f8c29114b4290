/*
 * Recognises four-cell figures and drives the figure panel. FigureOfCells turns the three steps
 * between consecutive cells into letters and looks the word up, and FigureBonus maps a figure kind
 * to a bonus number. Shape holds up to four cell images, flies them as one layer to a target and
 * fades out. ShapePanel builds meter tiles for every figure kind, and an icon, a background and
 * kFiguresPerBonus squares for each kind the level uses. CountFigure yields a bonus every
 * kFiguresPerBonus figures, OnFigureArrived lights squares with effects, and RefreshSlot sets the
 * meter from the count and the effects still running.
 */
#include "Game/Play/hud/ShapePanel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Core/Animation/Easing.h"
#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/Image.h"
#include "Game/Play/ui/LayerBuilders.h"

namespace {

// Steps (dcol, drow) as one letter each: U, R, D, L.
char StepLetter(const match3::CellCoord& from, const match3::CellCoord& to) {
    const int32_t dc = to.col - from.col;
    const int32_t dr = to.row - from.row;
    // Rows grow downward, so U is one row less.
    if (dc == 0 && dr == -1) return 'U';
    if (dc == 1 && dr == 0) return 'R';
    if (dc == 0 && dr == 1) return 'D';
    if (dc == -1 && dr == 0) return 'L';
    // Any step that is not to a neighbouring cell gives '?'. No word in the table contains it, so
    // such cells form no figure.
    return '?';
}

const std::map<std::string, int32_t>& FigureTable() {
    // Built once, on the first call.
    static const std::map<std::string, int32_t> table = [] {
        std::map<std::string, int32_t> t;
        // Each G word has two equal steps and one turn, either first or last.
        for (const char* steps : {"UUR", "UUL", "URR", "ULL", "RUU", "RRU", "RRD", "RDD", "DRR", "DDR", "DDL", "DLL",
                                  "LUU", "LDD", "LLU", "LLD"})
            t[steps] = FIGURE_G;
        // Three equal steps.
        for (const char* steps : {"UUU", "RRR", "DDD", "LLL"}) t[steps] = FIGURE_LINE;
        // The first and third steps are equal, with a sideways step between them.
        for (const char* steps : {"URU", "ULU", "RUR", "RDR", "DRD", "DLD", "LUL", "LDL"}) t[steps] = FIGURE_Z;
        // The first and last steps are opposite, with a sideways step between, which closes a
        // two-by-two block.
        for (const char* steps : {"URD", "ULD", "RUL", "RDL", "DRU", "DLU", "LUR", "LDR"}) t[steps] = FIGURE_BOMB;
        return t;
    }();
    return table;
}

float WidthOf(const layer::ImageLayer* image) { return static_cast<float>(image->GetImage()->GetWidth()); }
float HeightOf(const layer::ImageLayer* image) { return static_cast<float>(image->GetImage()->GetHeight()); }

math::Vector3 CentreOf(const layer::ImageLayer* image) {
    const math::Vector3& at = image->GetPosition();
    return math::Vector3{at.x + WidthOf(image) / 2.0f, at.y + HeightOf(image) / 2.0f, at.z};
}

// Tells the panel, while it lives, that a square's effect has gone.
class SquareEffectDone : public base::Delegate1<EffectId, void> {
public:
    SquareEffectDone(std::weak_ptr<bool> alive, ShapePanel* panel) : mAlive(std::move(alive)), mPanel(panel) {}
    const void* GetTarget() const override { return mPanel; }
    const void* GetMethod() const override { return nullptr; }
    void Invoke(EffectId effect) override {
        // Once the panel's flag has expired, the callback does nothing.
        if (!mAlive.expired()) mPanel->OnSquareEffectDone(effect);
    }

private:
    std::weak_ptr<bool> mAlive;
    ShapePanel* mPanel;
};

}  // namespace

// cells must point to four cells in path order. Reversing the order gives the reversed word, so
// "UUR" becomes "LDD", and both map to FIGURE_G.
int32_t FigureOfCells(const match3::CellCoord* cells) {
    std::string steps;
    for (int i = 0; i < 3; ++i) steps += StepLetter(cells[i], cells[i + 1]);
    const auto& table = FigureTable();
    auto found = table.find(steps);
    return found == table.end() ? FIGURE_NONE : found->second;
}

int32_t FigureBonus(int32_t kind) {
    switch (kind) {
        case FIGURE_G:
            return 4;
        case FIGURE_LINE:
            return 2;
        case FIGURE_Z:
            return 3;
        case FIGURE_BOMB:
            return 1;
        default:
            // FIGURE_NONE and any unknown kind give no bonus.
            return 0;
    }
}

Shape::Shape() { SetHitTestable(false); }

Shape::~Shape() {
    for (layer::ImageLayer*& cell : mCells) {
        if (!cell) continue;
        layer::Layer::RemoveFromParent(cell);
        delete cell;
        cell = nullptr;
    }
}

void Shape::Setup(render::Image* cellPicture, int32_t kind) {
    mPicture = cellPicture;
    mKind = kind;
    // With no picture, the previous size and half are kept.
    if (!cellPicture) return;
    mWidth = static_cast<float>(cellPicture->GetWidth());
    mHeight = static_cast<float>(cellPicture->GetHeight());
    // Halves are rounded up, so a 45-wide picture gives a half of 23.
    mHalf = math::Vector3{std::ceil(mWidth / 2.0f), std::ceil(mHeight / 2.0f), 0.0f};
}

void Shape::AddCell(int index, const math::Vector3& position) {
    // Only indexes 0 to 3 are used; others are ignored.
    if (index < 0 || index >= 4) return;
    auto* cell = new layer::ImageLayer();
    cell->SetImage(mPicture, false);
    cell->SetPosition(math::Vector3{position.x - mHalf.x, position.y - mHalf.y, position.z});
    delete mCells[index];
    mCells[index] = cell;
    AddChild(cell);
}

// The layer moves to the average of its cell centres and the cells shift back by the same amount.
// If the shape sat at its parent's origin, the cells stay where they were on screen, and scaling
// then happens around their centre.
void Shape::StartFlight(const math::Vector3& target, float targetScale) {
    math::Vector3 sum{0.0f, 0.0f, 0.0f};
    int count = 0;
    for (const layer::ImageLayer* cell : mCells) {
        if (!cell) continue;
        const math::Vector3& at = cell->GetPosition();
        sum = math::Vector3{sum.x + at.x + mWidth / 2.0f, sum.y + at.y + mHeight / 2.0f, 0.0f};
        ++count;
    }
    // With no cells, the flight starts from the current position.
    mStart = count > 0 ? math::Vector3{sum.x / static_cast<float>(count), sum.y / static_cast<float>(count), 0.0f}
                       : GetPosition();
    SetPosition(mStart);
    for (layer::ImageLayer* cell : mCells) {
        if (!cell) continue;
        const math::Vector3& at = cell->GetPosition();
        cell->SetPosition(math::Vector3{at.x - mStart.x, at.y - mStart.y, at.z});
    }
    mFlying = true;
    mTarget = target;
    mTargetScale = targetScale;
    const float dx = target.x - mStart.x;
    const float dy = target.y - mStart.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // 500 pixels a second; a flight of no length ends at once.
    mSpeed = distance > 0.0f ? 500.0f / distance : 1.0e6f;
    mProgress = 0.0f;
}

void Shape::Update(float dt) {
    if (!mFlying) return;
    // The fade starts only after progress reaches 1 and lasts 0.2 s. The shape counts as arrived
    // once the fade is complete.
    if (math::StepTowards(mProgress, mSpeed * dt, 1.0f) && mProgress >= 1.0f) {
        if (math::StepTowards(mFade, dt / 0.2f, 1.0f) && mFade >= 1.0f) {
            mFlying = false;
            mArrived = true;
        }
    }
    SetOpacity(1.0f - animation::EaseInSine(mFade));
    const float e = animation::EaseInOutSine(mProgress);
    SetPosition(math::Vector3{mStart.x + (mTarget.x - mStart.x) * e, mStart.y + (mTarget.y - mStart.y) * e, 0.0f});
    // The scale runs from 1 to targetScale. With a target of 0.5, halfway (e = 0.5) gives 0.75.
    const float scale = e * (mTargetScale - 1.0f) + 1.0f;
    SetScale(math::Vector3{scale, scale, 1.0f});
}

ShapePanel::ShapePanel() { SetHitTestable(false); }

ShapePanel::~ShapePanel() {
    // mOwned holds every layer that Init kept, including icons attached after their backgrounds.
    for (layer::Layer* owned : mOwned) {
        layer::Layer::RemoveFromParent(owned);
        delete owned;
    }
}

QNResultEnum ShapePanel::Init(file::ImageContainer* interfacePicture, const std::vector<int32_t>& kinds,
                              EffectsSink* effects) {
    mEffects = effects;
    mKinds = kinds;
    // Each image is recorded for the destructor. Icons are kept with add false and attached later,
    // after their background.
    auto keep = [&](layer::ImageLayer* image, bool add) {
        mOwned.push_back(image);
        if (add) AddChild(image);
        return image;
    };
    // Tiles are built for all four kinds whatever the level uses. Tiles 2 to 4 are hidden, and
    // tile 5 starts transparent because its opacity shows the meter.
    for (int32_t k = FIGURE_G; k <= FIGURE_BOMB; ++k) {
        const std::wstring kind = std::to_wstring(k);
        for (int j = 1; j <= 5; ++j) {
            layer::ImageLayer* tile = CreateRequiredImageLayer(
                interfacePicture, L"tetris_bonuses/" + kind + L"/" + kind + L"_" + std::to_wstring(j));
            if (!tile) return QN_FAIL;
            keep(tile, true);
            if (j >= 2 && j <= 4) tile->SetVisible(false);
            if (j == 5) tile->SetOpacity(0.0f);
            mSlots[k].tiles[j - 1] = tile;
        }
    }
    // Indexed by figure kind; entry 0 is never read by the loops below.
    static const wchar_t* const icons[] = {L"", L"chain_light", L"lightning", L"chain_bomb", L"bomb"};
    std::vector<int32_t> used;
    // used lists the level's kinds in ascending order, each once.
    for (int32_t k = FIGURE_G; k <= FIGURE_BOMB; ++k) {
        if (std::find(kinds.begin(), kinds.end(), k) != kinds.end()) used.push_back(k);
    }
    for (int32_t k : used) {
        mSlots[k].icon = CreateRequiredImageLayer(interfacePicture,
                                                  L"tetris_bonuses/figure_" + std::to_wstring(k) + L"/" + icons[k]);
        if (!mSlots[k].icon) return QN_FAIL;
        keep(mSlots[k].icon, false);
    }
    for (int32_t k : used) {
        Slot& slot = mSlots[k];
        const std::wstring figure = L"tetris_bonuses/figure_" + std::to_wstring(k) + L"/";
        slot.background = CreateRequiredImageLayer(interfacePicture, figure + L"teris_empty");
        if (!slot.background) return QN_FAIL;
        keep(slot.background, true);
        // The icon is added right after its background, so it follows it in child order.
        AddChild(slot.icon);
        math::Vector3 sum{0.0f, 0.0f, 0.0f};
        for (int j = 0; j < kFiguresPerBonus; ++j) {
            layer::ImageLayer* square = CreateRequiredImageLayer(
                interfacePicture, figure + L"figure_" + std::to_wstring(k) + L"_" + std::to_wstring(j + 1));
            if (!square) return QN_FAIL;
            keep(square, true)->SetVisible(false);
            slot.squares[j] = square;
            const math::Vector3 c = CentreOf(square);
            sum = math::Vector3{sum.x + c.x, sum.y + c.y, 0.0f};
        }
        const float squares = static_cast<float>(kFiguresPerBonus);
        // The average of the square centres.
        slot.centre = math::Vector3{sum.x / squares, sum.y / squares, 0.0f};
        slot.squareWidth = WidthOf(slot.squares[0]);
        slot.squareHeight = HeightOf(slot.squares[0]);
    }
    mFrame = CreateRequiredImageLayer(interfacePicture, L"frame/frame_bottom");
    if (!mFrame) return QN_FAIL;
    keep(mFrame, true);
    return QN_OK;
}

void ShapePanel::UpdateMeters(float dt) {
    for (int32_t k = FIGURE_G; k <= FIGURE_BOMB; ++k) {
        Slot& slot = mSlots[k];
        // The meter moves at 2 per second, so it goes from empty to full in half a second.
        math::StepTowards(slot.shown, 2.0f * dt, slot.target);
        if (slot.tiles[4]) slot.tiles[4]->SetOpacity(slot.shown);
    }
}

int32_t ShapePanel::CountFigure(int32_t kind) {
    // Kinds the level does not use give 0 and are not counted.
    if (!Valid(kind) || std::find(mKinds.begin(), mKinds.end(), kind) == mKinds.end()) return 0;
    const int32_t before = mCommitted[kind];
    mCommitted[kind] = (before + 1) % kFiguresPerBonus;
    // With kFiguresPerBonus of N, the Nth call sees before = N - 1, wraps the count to 0 and
    // returns the kind's bonus.
    return before == kFiguresPerBonus - 1 ? FigureBonus(kind) : 0;
}

void ShapePanel::OnFigureArrived(int32_t kind) {
    if (!Valid(kind)) return;
    Slot& slot = mSlots[kind];
    // slot.count is the index of the next square to light. It is kept apart from mCommitted, so
    // the display can lag behind the count.
    const int32_t c = slot.count;
    if (slot.squares[c]) {
        if (mEffects) {
            EffectOptions options;
            options.timed = true;
            options.duration = 0.5f;
            options.removeAtOnce = true;
            options.randomMode = true;
            // The callback holds only a weak reference to mAlive, so an effect that ends after the
            // panel is gone is ignored.
            options.onFinished = base::SharedPtr<base::Delegate1<EffectId, void>>(new SquareEffectDone(mAlive, this));
            EffectId effect = kNoEffect;
            if (mEffects->Spawn("sq_01", EffectLayer::Upper, CentreOf(slot.squares[c]), options, &effect) == QN_OK &&
                effect != kNoEffect) {
                // The id is kept per square, so RefreshSlot leaves the square shown while its
                // effect runs.
                slot.effects[c].push_back(effect);
            }
        }
        slot.squares[c]->SetVisible(true);
    }
    // On the last square the count wraps to 0, and a flourish plays on the icon.
    if (++slot.count >= kFiguresPerBonus) {
        slot.count = 0;
        if (mEffects && slot.icon) {
            EffectId ignored = kNoEffect;
            // Effects are decoration: a missing one is a missing flourish.
            static_cast<void>(
                mEffects->Spawn("la_target_3", EffectLayer::Upper, CentreOf(slot.icon), EffectOptions{}, &ignored));
        }
    }
    RefreshSlot(kind);
}

void ShapePanel::RefreshSlot(int32_t kind) {
    if (!Valid(kind)) return;
    Slot& slot = mSlots[kind];
    int32_t c = 0;
    // c becomes one past the highest square that still has an effect running.
    for (int j = kFiguresPerBonus - 1; j >= 0; --j) {
        if (!slot.effects[j].empty()) {
            c = j + 1;
            break;
        }
    }
    c = std::max(c, slot.count);
    // After a wrap, count is 0 but squares with running effects stay lit until OnSquareEffectDone
    // refreshes the slot.
    for (int j = c; j < kFiguresPerBonus; ++j) {
        if (slot.squares[j]) slot.squares[j]->SetVisible(false);
    }
    // The meter target is c out of kFiguresPerBonus.
    slot.target = static_cast<float>(c) / static_cast<float>(kFiguresPerBonus);
}

void ShapePanel::OnSquareEffectDone(EffectId effect) {
    for (int32_t k = FIGURE_G; k <= FIGURE_BOMB; ++k) {
        for (std::vector<EffectId>& effects : mSlots[k].effects) {
            // Only the first square holding the id is updated, and only its slot is refreshed.
            auto found = std::find(effects.begin(), effects.end(), effect);
            if (found == effects.end()) continue;
            effects.erase(found);
            RefreshSlot(k);
            return;
        }
    }
}
