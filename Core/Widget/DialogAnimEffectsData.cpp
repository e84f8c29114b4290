/*
 * Reads an "Anim" effect's scene paths and preload flag from its element and makes a
 * DialogAnimEffects for each dialog that uses it. Scenes are fetched through the resource manager
 * both when they are preloaded and when each dialog loads them.
 */
#include "Core/Widget/DialogAnimEffectsData.h"

#include <tinyxml2.h>

#include "Core/Base/Log.h"
#include "Core/Base/NameRecorder.h"
#include "Core/Base/Strings.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/DialogAnimEffects.h"
#include "Core/Widget/DialogEffectsManager.h"

namespace widget {

QNResultEnum DialogAnimEffectsData::Read(const tinyxml2::XMLElement& element) {
    const char* show = element.Attribute("show_anim_data");
    const char* hide = element.Attribute("hide_anim_data");
    if (!show || !hide) {
        const char* name = element.Attribute("name");
        // The attribute reported is show_anim_data whenever that one is absent, so with both
        // missing only it is named.
        QN_LOG_ERROR(L"data/game.xml: DialogEffects: effect \"%s\" lacks \"%s\" (line %d)\n") %
            base::ToWide(name ? name : "", base::ENCODING_UTF8) % (show ? L"hide_anim_data" : L"show_anim_data") %
            element.GetLineNum();
        return QN_FAIL;
    }
    mShowPath = base::ToWide(show, base::ENCODING_UTF8);
    mHidePath = base::ToWide(hide, base::ENCODING_UTF8);
    // Only presence counts, so preload="0" preloads too.
    mPreload = element.Attribute("preload") != nullptr;
    if (!mPreload) return QN_OK;
    if (QNResultEnum r = LoadScene(mShowPath, mShowScene)) return r;
    return LoadScene(mHidePath, mHideScene);
}

QNResultEnum DialogAnimEffectsData::CreateEffects(Dialog* dialog, std::unique_ptr<DialogEffects>& out) {
    auto effects = std::make_unique<DialogAnimEffects>();
    if (QNResultEnum r = effects->Init(dialog, this)) return r;
    // The effects are handed out only after Init succeeds; on failure out is left as it was.
    out = std::move(effects);
    return QN_OK;
}

QNResultEnum DialogAnimEffectsData::LoadScene(const std::wstring& path,
                                              resource::ResourcePtr<animation::AnimData>& out) {
    // The scenes are named by "data/game.xml", not by the game.
    base::NameRecorder::Pause pause;
    out = resource::ResourceManager::Instance()->Get<animation::AnimData>(path);
    if (!out) return QN_FAIL;
    // A scene that is already loaded keeps the renderer it was loaded with.
    if (out->IsLoaded()) return QN_OK;
    DialogEffectsManager* manager = DialogEffectsManager::Peek();
    out->SetRender(manager ? manager->GetRender() : nullptr);
    return out->Load();
}

}  // namespace widget
