#pragma once

#include <memory>
#include <string>

#include "Core/Animation/AnimData.h"
#include "Core/Resource/ResourcePtr.h"
#include "Core/Widget/DialogEffectsData.h"

namespace widget {

// The effect data type "Anim": a show scene and a hide scene, each of one
// object that drives the dialog's layer. With "preload" both scenes are
// loaded when the configuration is read and stay loaded; otherwise each
// dialog's effects load them (shared through the resource manager).
class DialogAnimEffectsData : public DialogEffectsData {
public:
    // "show_anim_data" and "hide_anim_data" are required.
    QNResultEnum Read(const tinyxml2::XMLElement& element) override;
    QNResultEnum CreateEffects(Dialog* dialog, std::unique_ptr<DialogEffects>& out) override;

    // The scene of the path from the resource manager, loaded when it is not
    // yet.
    static QNResultEnum LoadScene(const std::wstring& path, resource::ResourcePtr<animation::AnimData>& out);

    const std::wstring& GetShowPath() const { return mShowPath; }
    const std::wstring& GetHidePath() const { return mHidePath; }
    bool IsPreload() const { return mPreload; }
    // Empty unless preloaded.
    const resource::ResourcePtr<animation::AnimData>& GetShowScene() const { return mShowScene; }
    const resource::ResourcePtr<animation::AnimData>& GetHideScene() const { return mHideScene; }

private:
    std::wstring mShowPath;
    std::wstring mHidePath;
    resource::ResourcePtr<animation::AnimData> mShowScene;
    resource::ResourcePtr<animation::AnimData> mHideScene;
    bool mPreload = false;
};

}  // namespace widget
