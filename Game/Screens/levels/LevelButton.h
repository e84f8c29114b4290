#pragma once

#include <memory>
#include <string>

#include "Core/Layer/TextLayer.h"
#include "Core/Math/Vector3.h"
#include "Core/Render/Image.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/ButtonMediator.h"
#include "Framework/GameControl.h"

class LevelSelectDialog;

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
}

// One piece of the sample level button: its image and where it stands
// against the button's centre.
class LevelButtonImage {
public:
    LevelButtonImage() = default;
    LevelButtonImage(const LevelButtonImage&) = delete;
    LevelButtonImage& operator=(const LevelButtonImage&) = delete;

    // The entry's image; the offset is the entry's place in the picture.
    QNResultEnum Load(file::ImageContainer* picture, const std::wstring& entry);
    // As Load, the offset taken against the centre.
    QNResultEnum LoadRelative(file::ImageContainer* picture, const std::wstring& entry, const math::Vector3& centre);
    // A layer showing the image (the record keeps it) at the offset; 1
    // without an image.
    QNResultEnum CreateLayer(layer::ImageLayer** out) const;

    render::Image* GetImage() const { return mImage.get(); }
    const math::Vector3& GetOffset() const { return mOffset; }
    void SetOffset(const math::Vector3& offset) { mOffset = offset; }

private:
    std::unique_ptr<render::Image> mImage;
    math::Vector3 mOffset{0.0f, 0.0f, 0.0f};
};

// The pieces every level button is made of, loaded once from the sample
// button of the map's picture. Released in reverse order.
class LevelButtonImages {
public:
    enum Piece { IN = 0, AC, SHADOW, LOCKED, LOCK, STAR_BACK, STAR1, STAR2, STAR3, PIECE_COUNT };

    // The centre is that of the "level/in" image; every offset is taken
    // against it.
    QNResultEnum Load(file::ImageContainer* picture);
    static const wchar_t* EntryName(Piece piece);

    const LevelButtonImage& Get(Piece piece) const { return mPieces[piece]; }
    const math::Vector3& GetCentre() const { return mCentre; }

private:
    math::Vector3 mCentre{0.0f, 0.0f, 0.0f};
    LevelButtonImage mPieces[PIECE_COUNT];
};

// A button of the level map: a face with the level's number, the star plate
// with the stars earned, a locked face that swallows clicks, the game
// buttons' hover and press look on the face only, and a slide-in when a
// page is turned. A click opens the level's start dialog through the map.
class LevelButton : public gui::GameControl, public widget::Button {
public:
    static constexpr float kSlide = 50.0f;
    static constexpr float kStretch = 0.2f;

    explicit LevelButton(LevelSelectDialog* map);
    ~LevelButton() override;

    const widget::WidgetTypeId& GetTypeId() const override;
    static widget::WidgetTypeId& ClassTypeId();

    // Builds the layers from the pieces and stands at their centre. Every
    // error comes back at once.
    QNResultEnum Init(const LevelButtonImages* images, const layer::TextLayer::FontPtr& font, const std::wstring& text,
                      bool locked, int stars, int level);
    // Fades, narrows and slides the button into its present place after the
    // delay, disabled until it is there; forward comes from the left. 1 while
    // one runs.
    QNResultEnum StartShowAnimation(float delay, float duration, bool forward);
    // "button_click", then the map opens the level; no listener is told.
    QNResultEnum Click() override;

    QNResultEnum OnUpdate(float dt);
    QNResultEnum OnStateChanged(int state);

    // The map takes the button away at its next update.
    void MarkForRemoval() { mRemove = true; }
    bool IsMarkedForRemoval() const { return mRemove; }

    int GetLevel() const { return mLevel; }
    bool IsLocked() const { return mLocked; }
    bool IsShowAnimationRunning() const { return mShowRunning; }
    float GetHover() const { return mHover; }
    float GetPress() const { return mPress; }
    // Holds the faces, the shadow and the number: what a press shrinks.
    layer::Layer* GetContent() const { return mContent; }
    layer::ImageLayer* GetFace() const { return mImages[0]; }
    layer::ImageLayer* GetActiveFace() const { return mImages[1]; }
    layer::TextLayer* GetNumber() const { return mNumber; }

private:
    class Mediator : public widget::ButtonMediator {
    public:
        explicit Mediator(LevelButton* owner) : mOwner(owner) {}
        QNResultEnum OnUpdate(float dt) override { return mOwner->OnUpdate(dt); }
        QNResultEnum OnStateChanged(int newState) override { return mOwner->OnStateChanged(newState); }

    private:
        LevelButton* mOwner;
    };

    // A piece's layer added with the hit mode, behind the parent's other
    // children when asked.
    QNResultEnum AddPiece(const LevelButtonImages& images, LevelButtonImages::Piece piece, int hitMode,
                          layer::Layer* parent, bool behind);
    void ShowLook();

    Mediator mMediator{this};
    LevelSelectDialog* mMap;
    int mLevel = 0;
    layer::Layer* mContent = nullptr;
    layer::TextLayer* mNumber = nullptr;
    layer::ImageLayer* mImages[2] = {};
    float mHover = 0.0f;
    float mPress = 0.0f;
    float mScale = 1.0f;
    bool mLocked = false;
    bool mRemove = false;

    math::Vector3 mShowStart{0.0f, 0.0f, 0.0f};
    bool mShowRunning = false;
    float mShowProgress = 0.0f;
    float mShowDelay = 0.0f;
    float mShowDuration = 0.0f;
    bool mShowForward = false;
};
