#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Base/Singletone.h"
#include "Core/Widget/DialogEffectsData.h"

namespace tinyxml2 {
class XMLElement;
}

namespace render {
class Render;
}

namespace widget {

class Dialog;
class DialogEffects;

// Which dialog shows and hides with which effect, read once at start-up
// from the "DialogEffects" section of "data/game.xml":
//   <DialogEffects>
//     <Data><Anim name="slide" show_anim_data="..." hide_anim_data="..." preload="1"/></Data>
//     <Dialogs><LevelStartDialog effects="slide"/></Dialogs>
//   </DialogEffects>
// A data element's name is its type; a dialog element's name is a dialog's
// name. Names compare as byte strings.
class DialogEffectsManager : public base::Singletone<DialogEffectsManager> {
public:
    DialogEffectsManager();
    explicit DialogEffectsManager(base::SingletoneRegistry& registry);
    ~DialogEffectsManager() override;

    // The scenes it keeps are released through the resource manager.
    std::vector<base::SingletoneBase*> GetDependencies() const override;

    // 1 when the type is taken.
    QNResultEnum RegisterDataCreator(const std::string& type, std::unique_ptr<DialogEffectsDataCreatorBase> creator);
    // The "DialogEffects" element. An unknown data type, a missing
    // attribute, a duplicate data or dialog name, or data that cannot be
    // read give 1 and stop the load. Missing "Data" or "Dialogs" is fine.
    QNResultEnum Load(const tinyxml2::XMLElement& section);
    // The effects for the dialog's name; none (and 0) for a dialog that is
    // not listed, 1 for a dialog whose effect names no data.
    QNResultEnum CreateEffects(Dialog* dialog, std::unique_ptr<DialogEffects>& out);

    // The renderer the effect scenes are loaded with.
    void SetRender(render::Render* render) { mRender = render; }
    render::Render* GetRender() const { return mRender; }

    const DialogEffectsData* FindData(const std::string& name) const;
    // The effect name of a dialog, or null.
    const std::string* FindDialog(const std::string& dialog) const;

private:
    void RegisterTypes();

    std::map<std::string, std::unique_ptr<DialogEffectsDataCreatorBase>> mCreators;
    std::map<std::string, std::unique_ptr<DialogEffectsData>> mData;
    std::map<std::string, std::string> mDialogs;
    render::Render* mRender = nullptr;
};

}  // namespace widget
