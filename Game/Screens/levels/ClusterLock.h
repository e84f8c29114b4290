#pragma once

#include <string>

#include "Core/Layer/Layer.h"
#include "Framework/GameControlHelper.h"

class GameConfig;
class GameProfile;

namespace file {
class ImageContainer;
}
namespace layer {
class HitTestListener;
class ImageLayer;
class TextLayer;
}  // namespace layer
namespace widget {
class Widget;
}

// The veil over the level map's grid while a cluster is locked, with the
// message how to open it. The veil fades on its own when the map pages; the
// message changes only when the chapter has faded out, and its opacity
// follows the chapter's.
class ClusterLock : public layer::Layer, public gui::GameControlHelper {
public:
    explicit ClusterLock(float fadeDuration);
    ~ClusterLock() override;

    // The veil "lock_back" and the text "LevelSelectLock" in "unlock_txt",
    // shown for a locked cluster.
    QNResultEnum Init(file::ImageContainer* picture, widget::Widget* dialog, layer::HitTestListener* listener,
                      int cluster);
    // Starts the veil's fade when the cluster's lock differs from the one
    // shown.
    void SetCluster(int cluster);
    // The lock and the message of the cluster at once.
    void ApplyCluster(int cluster);
    // The message's opacity: the veil's fade times the chapter's.
    void SetTextOpacity(float factor);
    QNResultEnum Update(float dt);

    bool IsLocked() const { return mLocked; }
    bool IsFadingIn() const { return mFadingIn; }
    bool IsFadingOut() const { return mFadingOut; }
    layer::ImageLayer* GetImage() const { return mImage; }
    layer::TextLayer* GetText() const { return mText; }

private:
    // Whether the present player has the cluster locked; locked without a
    // player or a configuration.
    static bool IsLockedCluster(int cluster);

    layer::ImageLayer* mImage = nullptr;
    layer::TextLayer* mText = nullptr;
    std::wstring mMessage;
    float mDuration;
    float mFade = 1.0f;
    bool mLocked = false;
    bool mFadingOut = false;
    bool mFadingIn = false;
};
