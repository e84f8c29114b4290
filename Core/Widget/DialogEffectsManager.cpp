/*
 * Holds the dialog-effects configuration. The constructors register the data types by element
 * name, and Load reads the Data entries into named data objects and the Dialogs entries into a map
 * from dialog name to effect name. CreateEffects follows a dialog's name through both maps to the
 * data object that builds its effects. The effect name a dialog lists is only resolved there, not
 * at load.
 */
#include "Core/Widget/DialogEffectsManager.h"

#include <tinyxml2.h>

#include <cassert>

#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/DialogAnimEffectsData.h"
#include "Core/Widget/DialogEffects.h"

namespace widget {

namespace {

// Returns QN_FAIL so that each check in Load can return its result directly.
QNResultEnum LoadError(const wchar_t* what, const char* value, int line) {
    QN_LOG_ERROR(L"data/game.xml: DialogEffects: %s \"%s\" (line %d)\n") % what %
        base::ToWide(value ? value : "", base::ENCODING_UTF8) % line;
    return QN_FAIL;
}

}  // namespace

DialogEffectsManager::DialogEffectsManager() { RegisterTypes(); }

DialogEffectsManager::DialogEffectsManager(base::SingletoneRegistry& registry) : Singletone(registry) {
    RegisterTypes();
}

DialogEffectsManager::~DialogEffectsManager() = default;

void DialogEffectsManager::RegisterTypes() {
    const QNResultEnum registered =
        RegisterDataCreator("Anim", std::make_unique<DialogEffectsDataCreator<DialogAnimEffectsData>>());
    // The creator map is still empty here, so this registration cannot collide.
    assert(registered == QN_OK);
    (void)registered;  // only the assert reads it, and release builds leave it out
}

std::vector<base::SingletoneBase*> DialogEffectsManager::GetDependencies() const {
    // The resource manager is a dependency only when it exists at the time of asking.
    if (resource::ResourceManager* resources = resource::ResourceManager::Peek()) return {resources};
    return {};
}

QNResultEnum DialogEffectsManager::RegisterDataCreator(const std::string& type,
                                                       std::unique_ptr<DialogEffectsDataCreatorBase> creator) {
    // The first creator of a type stays; a second one is refused rather than swapped in.
    if (!creator || mCreators.count(type)) return QN_FAIL;
    mCreators.emplace(type, std::move(creator));
    return QN_OK;
}

QNResultEnum DialogEffectsManager::Load(const tinyxml2::XMLElement& section) {
    if (const tinyxml2::XMLElement* data = section.FirstChildElement("Data")) {
        // Any error returns at once: entries read before it stay in the maps, and later ones are
        // not read.
        for (const tinyxml2::XMLElement* e = data->FirstChildElement(); e; e = e->NextSiblingElement()) {
            auto creator = mCreators.find(e->Name());
            if (creator == mCreators.end()) return LoadError(L"unknown effect type", e->Name(), e->GetLineNum());
            const char* name = e->Attribute("name");
            if (!name) return LoadError(L"effect without \"name\" of type", e->Name(), e->GetLineNum());
            std::unique_ptr<DialogEffectsData> object = creator->second->Create();
            if (QNResultEnum r = object->Read(*e)) return r;
            // On a duplicate name the first data stays in place, and the second object is
            // destroyed with the failed insert.
            if (!mData.emplace(name, std::move(object)).second)
                return LoadError(L"effect named twice", name, e->GetLineNum());
        }
    }
    if (const tinyxml2::XMLElement* dialogs = section.FirstChildElement("Dialogs")) {
        for (const tinyxml2::XMLElement* e = dialogs->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const char* effects = e->Attribute("effects");
            if (!effects) return LoadError(L"no \"effects\" for dialog", e->Name(), e->GetLineNum());
            if (!mDialogs.emplace(e->Name(), effects).second)
                return LoadError(L"dialog listed twice", e->Name(), e->GetLineNum());
        }
    }
    return QN_OK;
}

QNResultEnum DialogEffectsManager::CreateEffects(Dialog* dialog, std::unique_ptr<DialogEffects>& out) {
    // Cleared first, so an unlisted dialog or a failure in this method leaves out empty.
    out.reset();
    if (!dialog) return QN_FAIL;
    auto listed = mDialogs.find(dialog->GetName());
    if (listed == mDialogs.end()) return QN_OK;
    auto data = mData.find(listed->second);
    if (data == mData.end()) {
        QN_LOG_ERROR(L"data/game.xml: DialogEffects: dialog \"%s\" names the unknown effect \"%s\"\n") %
            base::ToWide(listed->first, base::ENCODING_UTF8) % base::ToWide(listed->second, base::ENCODING_UTF8);
        return QN_FAIL;
    }
    // The result of the data object's own CreateEffects passes through unchanged.
    return data->second->CreateEffects(dialog, out);
}

const DialogEffectsData* DialogEffectsManager::FindData(const std::string& name) const {
    auto found = mData.find(name);
    // Points into the map; null for an unknown name.
    return found == mData.end() ? nullptr : found->second.get();
}

const std::string* DialogEffectsManager::FindDialog(const std::string& dialog) const {
    auto found = mDialogs.find(dialog);
    return found == mDialogs.end() ? nullptr : &found->second;
}

}  // namespace widget
