#include "Game/Screens/levels/LevelSummaryDialog.h"
#include "Game/Play/ui/DestroyLayerPairs.h"

#include <algorithm>
#include <cassert>

#include <string>

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/ParticleEmitter.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/DialogListeners.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ProgressLayer.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/controls/Tweens.h"
#include "Game/Screens/dialogs/DialogRoutes.h"
#include "Game/Screens/dialogs/EffectLayers.h"
#include "Game/Screens/dialogs/PictureLayers.h"

namespace {

using Place = CellPositions::Place;
constexpr Place E = CellPositions::kEnd, M = CellPositions::kMiddle, T1 = CellPositions::kThird,
                Q1 = CellPositions::kQuarter, T2 = CellPositions::kTwoThirds, Q3 = CellPositions::kThreeQuarters;

const wchar_t* const kPicture = L"data/gui/start_end";

}  // namespace

// ---------------------------------------------------------------------------

SummaryQuestCell::SummaryQuestCell(layer::Layer* parent, const LevelResult::Quest& record)
    : QuestCell(parent, L"end/cells", record.kind, static_cast<int>(record.done)),
      mComplete(record.done >= record.required) {
    if (!mComplete) return;
    mSign = CreateImageLayer(GetPicture(), L"end/complete", nullptr);
    mSign.layer->SetHitTestable(false);
    // In the tile's lower right corner.
    const math::IntRect& cell = GetCellLayer().info->rect;
    const math::IntRect& sign = mSign.info->rect;
    mSign.layer->SetX(static_cast<float>(cell.width - sign.width));
    mSign.layer->SetY(static_cast<float>(cell.height - sign.height));
    GetCellLayer().layer->AddChild(mSign.layer);
}

SummaryQuestCell::~SummaryQuestCell() { DestroyLayer(mSign.layer); }

// ---------------------------------------------------------------------------

SummaryStar::SummaryStar(layer::Layer* parent, int number, unsigned minimum, unsigned maximum)
    : mPicture(file::FileManager::Instance()->OpenImageContainer(kPicture)) {
    if (!mPicture) QN_LOG_ERROR(L"No picture \"%s\"\n") % kPicture;
    const std::wstring prefix = L"end/star" + std::to_wstring(number);
    mSocket = CreateImageLayer(mPicture.get(), prefix + L"/in", parent);
    mSocket.layer->SetHitTestable(false);
    mFill = CreateProgressLayer(mPicture.get(), prefix + L"/ac", parent);
    mFill.layer->SetHitTestable(false);
    // The fill draws at twice its position.
    const math::Vector3 half{static_cast<float>(mFill.info->rect.x) / 2.0f,
                             static_cast<float>(mFill.info->rect.y) / 2.0f, 0.0f};
    mFill.layer->SetPosition(half);

    mEffects[0] = screens::MakeEffect("btn_over_2", 2);
    mEffects[1] = screens::MakeEffect("star", 1);
    for (std::unique_ptr<layer::ParticlesLayer>& effect : mEffects) {
        if (!effect) continue;
        // At the star's centre: the layer undoes the fill's halving.
        effect->GetEmitter()->SetPosition(static_cast<float>(mFill.info->rect.width) / 2.0f,
                                          static_cast<float>(mFill.info->rect.height) / 2.0f, 0);
        effect->SetPosition(half);
        mFill.layer->AddChild(effect.get());
    }
    mFill.layer->SetMin(minimum);
    mFill.layer->SetMax(maximum);
}

SummaryStar::~SummaryStar() {
    for (std::unique_ptr<layer::ParticlesLayer>& effect : mEffects) effect.reset();
    DestroyLayer(mFill.layer);
    DestroyLayer(mSocket.layer);
}

unsigned SummaryStar::Fill(unsigned value) { return mFill.layer->SetValue(value); }

unsigned SummaryStar::GetMax() const { return mFill.layer->GetMax(); }

void SummaryStar::Sparkle() {
    // Once: an effect played as its file says is not started over while
    // the star stays full.
    if (mSparkling) return;
    mSparkling = true;
    for (std::unique_ptr<layer::ParticlesLayer>& effect : mEffects) screens::PlayEffect(effect.get());
}

void SummaryStar::Advance(float dt) {
    for (std::unique_ptr<layer::ParticlesLayer>& effect : mEffects) screens::AdvanceEffect(effect.get(), dt);
}

// ---------------------------------------------------------------------------

LevelSummaryDialog::LevelSummaryDialog(int level, const LevelResult* result)
    : mLevel(level), mResult(result ? *result : LevelResult()) {
    SetName("LevelSummaryDialog");
    // A missing picture is logged there; each piece Init asks of it is then logged missing.
    static_cast<void>(OpenPsd(kPicture, this, nullptr, nullptr, true));
}

LevelSummaryDialog::~LevelSummaryDialog() {
    mScoreCounter.reset();
    mCounters.clear();
    mAnimators.clear();
    mCells.clear();
    for (std::unique_ptr<SummaryStar>& star : mStars) star.reset();
    // Teardown: the children go whatever a listener answers.
    static_cast<void>(RemoveAllChildren(true, true));
}

const CellChoreography& LevelSummaryDialog::Choreography() {
    // clang-format off
    static const CellChoreography kTable = {
        // One quest.
        {{{{"phase_1", E, M, 0.0f}}, 0.0f, 0.4f}},
        // Two quests.
        {{{{"phase_1", E, M, 0.0f}, {"phase_2", M, T1, 0.5f}}, 0.0f, 0.4f},
         {{{"phase_1", E, T2, 0.8f}}, 0.8f, 0.9f}},
        // Three quests.
        {{{{"phase_1", E, M, 0.0f}, {"phase_2", M, T1, 0.8f}, {"phase_2", T1, Q1, 0.8f}}, 0.0f, 0.4f},
         {{{"phase_1", E, T2, 0.8f}, {"phase_2", T2, M, 0.8f}}, 0.8f, 0.9f},
         {{{"phase_1", E, Q3, 1.8f}}, 1.8f, 1.9f}},
    };
    // clang-format on
    return kTable;
}

unsigned LevelSummaryDialog::FillForShares(float shares, unsigned total) {
    if (shares >= 3.0f) return total;
    if (!(shares > 0.0f)) return 0;
    return static_cast<unsigned>(static_cast<double>(shares) * static_cast<double>(total) / 3.0);
}

unsigned LevelSummaryDialog::FillForStars(unsigned fill, int stars, unsigned total) {
    // The float sum of the shares can fall a hair short of a star the exact
    // count awarded (7/10 + 9/10 + 4/10), or pass one it did not: the
    // counted fill shows the stars the player got.
    const unsigned whole = static_cast<unsigned>(std::clamp(stars, 0, kStars));
    const unsigned low = total * whole / kStars;
    const unsigned high = whole >= kStars ? total : total * (whole + 1) / kStars - 1;
    return std::clamp(fill, low, std::max(low, high));
}

QNResultEnum LevelSummaryDialog::Init() {
    screens::PictureLayers images(this);
    for (const wchar_t* entry : {L"back", L"title", L"end/stars", L"end/score", L"end/gems", L"end/goals"})
        images.Add(entry);

    const bool won = mResult.GetStars() > 0;
    const math::Vector3 title = images.CentreOf(L"start/title_txt");
    mTitleText = images.CenteredText(nullptr, GetGuiText(won ? L"WinnerTitle" : L"LoserTitle"), game::FONT_LARGE,
                                     title.x, title.y, 0.0f);
    // Whole halves, as the label's plate is laid out.
    const math::IntRect gemsLabel = images.RectOf(L"end/gems_txt");
    images.CenteredText(nullptr, GetGuiText(L"SummaryGemsLabel"), game::FONT_SMALL,
                        static_cast<float>(gemsLabel.x + gemsLabel.width / 2),
                        static_cast<float>(gemsLabel.y + gemsLabel.height / 2), 0.0f);
    const math::Vector3 gems = images.PointOf(L"end/gems_count", 0.0f, 0.5f);
    mCrystalsText = images.Text(nullptr, L"", game::FONT_SMALL, gems.x, gems.y, render::TEXT_ANCHOR_NONE, 0.0f);
    const math::Vector3 scoreLabel = images.PointOf(L"end/score_txt", 1.0f, 0.5f);
    images.Text(nullptr, GetGuiText(L"SummaryScoreLabel"), game::FONT_SMALL, scoreLabel.x, scoreLabel.y,
                render::TEXT_ANCHOR_RIGHT, 0.0f);
    const math::Vector3 complete = images.CentreOf(L"end/quests_competed");
    images.CenteredText(nullptr, GetGuiText(L"SummaryQuestComplete"), game::FONT_SMALL, complete.x, complete.y,
                        static_cast<float>(images.RectOf(L"end/quests_competed").width));

    mMenu = images.Button(L"end/menu/menu_in", L"end/menu/menu_ac", L"end/menu/menu_sh", this);
    mRestart = images.Button(L"end/restart/restart_in", L"end/restart/restart_ac", L"end/restart/restart_sh", this);
    if (won) mNext = images.Button(L"end/next/next_in", L"end/next/next_ac", L"end/next/next_sh", this);

    MakeCells();
    const math::Vector3 score = images.PointOf(L"end/score_count", 0.0f, 0.5f);
    mScoreText = images.Text(nullptr, L"", game::FONT_SMALL, score.x, score.y, render::TEXT_ANCHOR_NONE, 0.0f);
    mScoreCounter = std::make_unique<NumberAnimator>(mScoreText);
    mScoreCounter->SetAnimation(new Animation("phase_2", 0.0f, static_cast<float>(mResult.GetScore()), 1.0f, 2.0f));

    // Numbered by place, so that each finds its own entries.
    for (int i = 0; i < kStars; ++i) mStars[i] = std::make_unique<SummaryStar>(GetLayer(), i + 1, 0u, kStarFill);
    // Paid here, before the dialog has drawn a frame: a game closed at once
    // keeps what the level earned.
    if (!mAwarded) Award();
    return QN_OK;
}

void LevelSummaryDialog::MakeCells() {
    file::ImageContainer* picture = GetPicture();
    const base::ImageInfo* well = picture ? picture->GetImageInfo(L"start/quests") : nullptr;
    const base::ImageInfo* cell = picture ? picture->GetImageInfo(L"end/cells") : nullptr;
    if (well && cell) mPositions = CellPositions::FromWell(well->rect.x, well->rect.width, cell->rect.width);
    const std::vector<LevelResult::Quest>& records = mResult.GetQuests();
    const std::vector<CellEntrance>& entrances = EntrancesFor(Choreography(), records.size());
    for (std::size_t i = 0; i < entrances.size(); ++i) {
        const LevelResult::Quest& record = records[i];
        auto made = std::make_unique<SummaryQuestCell>(GetLayer(), record);
        auto animator = std::make_unique<LayerAnimator>(made->GetCellLayer().layer);
        auto counter =
            std::make_unique<CounterAnimator>(made->GetCountText().layer, static_cast<int>(record.done), record.share);
        StageEntrance(entrances[i], mPositions, static_cast<float>(record.done), *animator, *counter);
        mCells.push_back(std::move(made));
        mAnimators.push_back(std::move(animator));
        mCounters.push_back(std::move(counter));
    }
}

QNResultEnum LevelSummaryDialog::OnShown() {
    if (QNResultEnum r = ZorvekDialog::OnShown()) return r;
    for (auto& animator : mAnimators) animator->Enable();
    for (auto& counter : mCounters) counter->Enable();
    if (mScoreCounter) mScoreCounter->Enable();
    return QN_OK;
}

QNResultEnum LevelSummaryDialog::OnUpdate(float dt) {
    for (std::unique_ptr<SummaryStar>& star : mStars) {
        if (star) star->Advance(dt);
    }
    for (auto& animator : mAnimators) animator->Update(dt);
    float shares = 0.0f;
    bool counted = true;
    for (auto& counter : mCounters) {
        counter->Update(dt);
        shares += counter->GetSecond();
        counted = counted && counter->IsIdle();
    }
    if (mScoreCounter) mScoreCounter->Update(dt);

    // The stars fill one after another; a full one sparkles.
    unsigned total = 0;
    for (std::unique_ptr<SummaryStar>& star : mStars) total += star ? star->GetMax() : 0u;
    unsigned fill = FillForShares(shares, total);
    if (counted && !mCounters.empty()) fill = FillForStars(fill, mResult.GetStars(), total);
    for (std::unique_ptr<SummaryStar>& star : mStars) {
        if (!star) continue;
        const unsigned excess = star->Fill(fill);
        if (excess > 0 || fill == star->GetMax()) star->Sparkle();
        fill = excess;
    }
    return QN_OK;
}

void LevelSummaryDialog::Award() {
    mAwarded = true;
    mEarned = 0;
    if (game::gConfig && game::gProfile) {
        // The configuration pays only for stars above the player's best,
        // and stores the new best; the stars and their crystals are saved
        // together.
        GameProfile::Batch batch(*game::gProfile);
        mEarned = game::gConfig->RecordLevelStars(*game::gProfile, mLevel, mResult.GetStars());
        game::gProfile->AddCrystals(mEarned);
    }
    // The level pays its result as it goes unless it hears that it was paid.
    if (LevelSummaryDialogListener* listener = mListener.Get()) listener->OnAwarded();
    if (mCrystalsText) mCrystalsText->SetText(std::to_wstring(mEarned));
}

QNResultEnum LevelSummaryDialog::OnClick(widget::Button* button) {
    // A button reports its clicks with itself.
    assert(button);
    if (button == static_cast<widget::Button*>(mMenu)) {
        mChoice = kMainMenu;
        return Close(true);
    }
    if (button == static_cast<widget::Button*>(mRestart)) {
        mChoice = kRestart;
        return Close(true);
    }
    if (mNext && button == static_cast<widget::Button*>(mNext)) return GoOn();
    return QN_OK;
}

QNResultEnum LevelSummaryDialog::GoOn() {
    DialogRoutes* routes = game::gDialogRoutes;
    // After the first level the shop shows what the first stars buy.
    if (mLevel == 0)
        return routes ? routes->OpenUpgradesAfterFirstLevel(this) : game::Unrouted(L"open the upgrade shop");
    const int next = mLevel + 1;
    const bool newCluster = next % GameProfile::kClusterSize == 0;
    // Which way on, not a guard: the navigator checks the level it opens.
    const bool inTable = game::gConfig && game::gConfig->FindLevel(next);
    if (!newCluster && inTable)
        return routes ? routes->OpenLevelStart(next, this) : game::Unrouted(L"open a level's start dialog");
    // A new cluster, or the end of the level table: the level map, opened
    // by the menu, shows where the player stands.
    if (newCluster && game::gProfile) game::gProfile->SetLastCluster(next / GameProfile::kClusterSize);
    mChoice = kMainMenu;
    return Close(true);
}

QNResultEnum LevelSummaryDialog::OnHidden() {
    if (QNResultEnum r = ZorvekDialog::OnHidden()) return r;
    if (mChoice == kRestart) {
        LevelSummaryDialogListener* listener = mListener.Get();
        return listener ? listener->OnRestart() : QN_OK;
    }
    if (mChoice == kMainMenu) {
        // The menu runs the play road at once, which opens the level map.
        ScreenRoutes* moves = game::gScreenRoutes;
        return moves ? moves->ShowMainMenu(true, true) : game::Unrouted(L"show the main menu");
    }
    return QN_OK;
}
