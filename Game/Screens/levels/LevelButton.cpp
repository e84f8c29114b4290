/*
 * Images and widget for one level on the level map. LevelButtonImage loads one picture entry
 * through the renderer and keeps the image with its offset. LevelButtonImages loads the nine
 * pieces once, takes the centre of the "in" face as the button's centre and stores every offset
 * relative to it. Each button can then build its layers around the origin and move itself to that
 * centre. LevelButton puts the faces, shadow and number into a content layer that scales with the
 * hover and press look, and keeps the stars outside it. StartShowAnimation and OnUpdate fade,
 * stretch and slide the button into place while it stays disabled.
 */
#include "Game/Screens/levels/LevelButton.h"

#include <cmath>

#include "Core/Base/Log.h"
#include "Core/File/ImageInfo.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/Render.h"
#include "Core/Widget/TrapHitTestListener.h"
#include "Core/Widget/WidgetTypeId.h"
#include "Game/Play/board/SoundSink.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/levels/LevelSelectDialog.h"

namespace {

// Indexed by LevelButtonImages::Piece through EntryName, so this order must match the enum's
// order.
const wchar_t* const kPieceEntries[LevelButtonImages::PIECE_COUNT] = {
    L"level/in",        L"level/ac",    L"level/sh",    L"level/locked", L"level/lock",
    L"level/star_back", L"level/star1", L"level/star2", L"level/star3"};

}  // namespace

QNResultEnum LevelButtonImage::Load(file::ImageContainer* picture, const std::wstring& entry) {
    render::Render* render = game::gRender;
    // Without a renderer nothing is created and the load fails with the entry logged.
    if (!render) {
        QN_LOG_ERROR(L"No renderer for \"%s\"\n") % entry;
        return QN_FAIL;
    }
    base::ImageInfo info;
    render::Image* image = nullptr;
    // On success mImage owns the image, and the offset is the entry's top-left corner in the
    // picture.
    if (QNResultEnum r = render->CreateImage(entry, picture, image, &info)) return r;
    mImage.reset(image);
    mOffset = math::Vector3{static_cast<float>(info.rect.x), static_cast<float>(info.rect.y), 0.0f};
    return QN_OK;
}

QNResultEnum LevelButtonImage::LoadRelative(file::ImageContainer* picture, const std::wstring& entry,
                                            const math::Vector3& centre) {
    if (QNResultEnum r = Load(picture, entry)) return r;
    // For example, an entry at (120, 80) with centre (100, 60) gets the offset (20, 20).
    mOffset = math::Vector3{mOffset.x - centre.x, mOffset.y - centre.y, 0.0f};
    return QN_OK;
}

QNResultEnum LevelButtonImage::CreateLayer(layer::ImageLayer** out) const {
    *out = nullptr;
    // A piece that never loaded fails here, with out already set to null.
    if (!mImage) return QN_FAIL;
    // Each call makes a new layer pointing at the one image held in mImage, placed at the stored
    // offset.
    auto* created = new layer::ImageLayer();
    created->SetImage(mImage.get(), false);
    created->SetPosition(mOffset);
    *out = created;
    return QN_OK;
}

const wchar_t* LevelButtonImages::EntryName(Piece piece) { return kPieceEntries[piece]; }

QNResultEnum LevelButtonImages::Load(file::ImageContainer* picture) {
    LevelButtonImage& face = mPieces[IN];
    if (QNResultEnum r = face.Load(picture, EntryName(IN))) return r;
    const math::Vector3& at = face.GetOffset();
    const render::Image* image = face.GetImage();
    // For example, "in" at (200, 100) sized 81 by 60 gives floor(240.5) = 240 and 130, so the
    // face's offset becomes (-40, -30).
    mCentre = math::Vector3{std::floor(at.x + static_cast<float>(image->GetWidth()) / 2.0f),
                            std::floor(at.y + static_cast<float>(image->GetHeight()) / 2.0f), 0.0f};
    face.SetOffset(math::Vector3{at.x - mCentre.x, at.y - mCentre.y, 0.0f});
    // The remaining pieces are made relative to the same centre; a failing piece stops the load
    // and leaves the later ones unloaded.
    for (int piece = AC; piece < PIECE_COUNT; ++piece) {
        if (QNResultEnum r = mPieces[piece].LoadRelative(picture, EntryName(static_cast<Piece>(piece)), mCentre))
            return r;
    }
    return QN_OK;
}

LevelButton::LevelButton(LevelSelectDialog* map) : mMap(map) { SetImageSlots(mImages, 2); }

LevelButton::~LevelButton() {
    // The control is the widget's layer but not the widget's to delete.
    widget::Button::SetLayer(nullptr, false, false);
}

const widget::WidgetTypeId& LevelButton::GetTypeId() const { return ClassTypeId(); }

widget::WidgetTypeId& LevelButton::ClassTypeId() {
    static widget::WidgetTypeId id = widget::WidgetTypeId::DerivedFrom(widget::Button::ClassTypeId());
    return id;
}

QNResultEnum LevelButton::AddPiece(const LevelButtonImages& images, LevelButtonImages::Piece piece, int hitMode,
                                   layer::Layer* parent, bool behind) {
    layer::ImageLayer* created = nullptr;
    if (QNResultEnum r = images.Get(piece).CreateLayer(&created)) return r;
    if (behind) {
        InsertLayer(created, hitMode, parent);
    } else {
        AddLayer(created, hitMode, parent);
    }
    return QN_OK;
}

QNResultEnum LevelButton::Init(const LevelButtonImages* images, const layer::TextLayer::FontPtr& font,
                               const std::wstring& text, bool locked, int stars, int level) {
    mLocked = locked;
    mLevel = level;
    if (QNResultEnum r = mMediator.Attach(this, false)) return r;
    // This object itself is the widget's layer, which is why the destructor sets the layer back to
    // null without deleting it.
    widget::Button::SetLayer(this, false, true);
    if (game::gRender) SetRender(game::gRender);
    if (QNResultEnum r = gui::GameControlHelper::Init(nullptr, this, &mMediator, nullptr, false)) return r;
    // The check comes after the mediator and helper are set up, so a null set fails with them
    // already in place.
    if (!images) return QN_FAIL;

    // The content goes first among the button's children so that the stars
    // stay in front of it and keep their size while it shrinks.
    mContent = new layer::Layer();
    InsertLayer(mContent, gui::HIT_MODE_NORMAL, nullptr);

    if (locked) {
        // For a locked button only slot 0 is filled. OnStateChanged and ShowLook return early for
        // locked buttons, so the empty slot 1 is never used.
        if (QNResultEnum r = images->Get(LevelButtonImages::LOCKED).CreateLayer(&mImages[0])) return r;
        // A click on the locked face goes no further.
        mImages[0]->SetListener(GetTrapListener());
        mContent->AddChild(mImages[0]);
        if (QNResultEnum r = AddPiece(*images, LevelButtonImages::LOCK, gui::HIT_MODE_NONE, mContent, false)) return r;
    } else {
        for (int slot = 0; slot < 2; ++slot) {
            // Slot 0 is the resting face and slot 1 the active face; both report to the mediator.
            const auto piece = slot == 0 ? LevelButtonImages::IN : LevelButtonImages::AC;
            if (QNResultEnum r = images->Get(piece).CreateLayer(&mImages[slot])) return r;
            mImages[slot]->SetListener(&mMediator);
            mContent->AddChild(mImages[slot]);
        }
    }
    // Inserted rather than added, so the shadow goes behind the faces already in the content.
    if (QNResultEnum r = AddPiece(*images, LevelButtonImages::SHADOW, gui::HIT_MODE_NONE, mContent, true)) return r;
    if (QNResultEnum r = CreateTextLayer(font, text, gui::HIT_MODE_NONE, mContent, &mNumber)) return r;
    mNumber->GetLayout().letterSpacing = 2.0f;

    // With no parent, the stars sit on the button itself outside the scaled content.
    if (QNResultEnum r = AddPiece(*images, LevelButtonImages::STAR_BACK, gui::HIT_MODE_TRAP, nullptr, false)) return r;
    const LevelButtonImages::Piece earned[] = {LevelButtonImages::STAR1, LevelButtonImages::STAR2,
                                               LevelButtonImages::STAR3};
    // At most three stars are added. For example, stars = 2 adds STAR1 and STAR2, and zero or a
    // negative value adds none.
    for (int star = 0; star < 3 && star < stars; ++star) {
        if (QNResultEnum r = AddPiece(*images, earned[star], gui::HIT_MODE_TRAP, nullptr, false)) return r;
    }

    // The whole button moves to the shared centre, since every layer offset is relative to it.
    gui::GameControl::SetPosition(images->GetCentre());
    mNumber->SnapToPixel();
    if (QNResultEnum r = OnStateChanged(STATE_NORMAL)) return r;
    // The resting look from the first frame on, not only after an update.
    ShowLook();
    return QN_OK;
}

QNResultEnum LevelButton::StartShowAnimation(float delay, float duration, bool forward) {
    // A second start while one is running fails and leaves the running one unchanged.
    if (mShowRunning) return QN_FAIL;
    // The current position is the resting point that OnUpdate slides back to.
    mShowStart = gui::GameControl::GetPosition();
    mShowProgress = 0.0f;
    mShowDelay = delay;
    mShowDuration = duration;
    mShowForward = forward;
    mShowRunning = true;
    gui::GameControl::SetOpacity(0.0f);
    // The button stays disabled until OnUpdate finishes the animation and enables it.
    return SetDisabled(true);
}

QNResultEnum LevelButton::Click() {
    // The locked face swallows clicks; this holds for any other road too.
    if (mLocked) return QN_OK;
    if (game::gUiSounds) game::gUiSounds->Play(L"button_click");
    // Without a map, the click only plays the sound.
    return mMap ? mMap->OpenLevelStart(mLevel) : QN_OK;
}

QNResultEnum LevelButton::OnStateChanged(int state) {
    if (mLocked) return QN_OK;
    // In the normal state only slot 0 takes hits; in any other state only slot 1 does.
    const bool normal = state == STATE_NORMAL;
    if (mImages[0]) mImages[0]->SetHitTestable(normal);
    if (mImages[1]) mImages[1]->SetHitTestable(!normal);
    return QN_OK;
}

void LevelButton::ShowLook() {
    if (mLocked) return;
    if (mImages[1]) mImages[1]->SetOpacity(mHover);
    // Both faces follow the same hover value: the active face at mHover and the resting face at
    // the opacity InactiveOpacity derives from it.
    if (mImages[0]) mImages[0]->SetOpacity(buttonlook::InactiveOpacity(mHover));
}

QNResultEnum LevelButton::OnUpdate(float dt) {
    if (!mLocked) {
        // The content is rescaled only when StepLook returns true.
        if (buttonlook::StepLook(GetState(), dt, mHover, mPress, mScale) && mContent)
            mContent->SetScale(math::Vector3{mScale, mScale, 1.0f});
        ShowLook();
    }
    if (!mShowRunning) return QN_OK;
    QNResultEnum result = QN_OK;
    // The delay counts down first; progress starts only once it reaches 0.
    math::StepTowards(mShowDelay, dt, 0.0f);
    if (mShowDelay == 0.0f) {
        // A zero or negative duration completes the animation in the frame the delay ends.
        if (mShowDuration > 0.0f) {
            math::StepTowards(mShowProgress, dt / mShowDuration, 1.0f);
        } else {
            mShowProgress = 1.0f;
        }
        if (mShowProgress == 1.0f) {
            mShowRunning = false;
            // The enabling result is what this update returns.
            result = SetDisabled(false);
        }
    }
    // For example, progress 0.25 gives rest 0.75: opacity 0.25, horizontal scale 1 +
    // 0.75·kStretch, and x shifted 0.75·kSlide from the start. On the finishing frame rest is 0,
    // so the button ends at opacity 1, scale 1 and its start x.
    const float rest = 1.0f - mShowProgress;
    gui::GameControl::SetOpacity(mShowProgress);
    gui::GameControl::SetScaleX(1.0f + kStretch * rest);
    gui::GameControl::SetX(mShowStart.x + rest * (mShowForward ? -kSlide : kSlide));
    return result;
}
