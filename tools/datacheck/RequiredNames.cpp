/*
 * Checks the names a run of the game recorded against the required data, so the data check can
 * tell which recorded names it does not cover. A Table is built once per call from RequiredData
 * and the test's own pictures, with each kind of name in its own set. NamesNotRequired then asks
 * the table about each recorded name in turn and keeps the non-empty fault lines. Files are stored
 * both whole and cut before their extension, and are looked up both ways. Entries, texts and scene
 * objects are looked up as {scope, name} pairs.
 */
#include "tools/datacheck/RequiredNames.h"

#include <algorithm>
#include <set>
#include <utility>

#include "Core/Base/Strings.h"
#include "Core/File/Path.h"

namespace tools {

namespace {

// UTF-8 both ways: Narrow builds the fault messages, and Wide brings the narrow scene-object and
// emitter names into the wide sets.
std::string Narrow(const std::wstring& text) { return base::ToNarrow(text, base::ENCODING_UTF8); }
std::wstring Wide(const std::string& text) { return base::ToWide(text, base::ENCODING_UTF8); }

// Cuts off as many trailing characters as file::GetExtension reports, so the result is always a
// leading part of path.
std::wstring WithoutExtension(const std::wstring& path) {
    return path.substr(0, path.size() - file::GetExtension(path).size());
}

class Table {
public:
    // Any of the four single paths left empty is skipped, so an unset file adds no empty name or
    // stem to mFiles. Scene objects are keyed by the scene path as given, with its extension.
    Table(const RequiredData& required, const std::vector<std::wstring>& ownPictures) {
        for (const std::wstring& font : required.fonts) AddFile(font + L".fnt");
        for (const std::wstring& image : required.images) AddFile(image);
        for (const RequiredScene& scene : required.scenes) {
            AddFile(scene.path);
            for (const std::string& object : scene.objects) mSceneObjects.insert({scene.path, Wide(object)});
        }
        for (const std::wstring& path :
             {required.particleFile, required.languageFile, required.logoList, required.copyrightFile})
            if (!path.empty()) AddFile(path);
        for (const std::wstring& path : required.files) AddFile(path);
        for (const RequiredPicture& picture : required.pictures) {
            mPictures.insert(picture.path);
            for (const std::wstring& entry : picture.entries) mEntries.insert({picture.path, entry});
        }
        // Own pictures go into their own set rather than mPictures, because they also let through
        // every entry scoped to them and every file under them.
        mOwnPictures.insert(ownPictures.begin(), ownPictures.end());
        for (const auto& [section, key] : required.texts) mTexts.insert({section, key});
        for (const std::string& emitter : required.emitters) mEffects.insert(Wide(emitter));
        mSounds.insert(required.sounds.begin(), required.sounds.end());
    }

    // Why the table does not hold the name; empty when it does.
    std::string Fault(const base::RecordedName& name) const {
        const std::string quoted = "'" + Narrow(name.name) + "'";
        switch (name.kind) {
            case base::NameKind::File:
                // A file passes if its whole name or its cut name matches a stored whole path or
                // stem, or if it lies under an own picture.
                if (mFiles.count(name.name) || mFiles.count(WithoutExtension(name.name)) || InOwnPicture(name.name))
                    return std::string();
                return "file " + quoted + " is not in the required data";
            case base::NameKind::Picture:
                if (mPictures.count(name.name) || mOwnPictures.count(name.name)) return std::string();
                return "picture " + quoted + " is not in the required data";
            case base::NameKind::Entry:
                // An entry of an own picture passes whatever its name; otherwise the exact
                // {picture, entry} pair must be listed.
                if (mEntries.count({name.scope, name.name}) || mOwnPictures.count(name.scope)) return std::string();
                return "entry " + quoted + " of the picture '" + Narrow(name.scope) + "' is not in the required data";
            case base::NameKind::Text:
                if (mTexts.count({name.scope, name.name})) return std::string();
                return "text " + Narrow(name.scope) + "/" + Narrow(name.name) + " is not in the required data";
            case base::NameKind::Effect:
                if (mEffects.count(name.name)) return std::string();
                return "effect " + quoted + " is not in the required data";
            case base::NameKind::Sound:
                if (mSounds.count(name.name)) return std::string();
                return "sound " + quoted + " is not in the required data";
            case base::NameKind::SceneObject:
                if (mSceneObjects.count({name.scope, name.name})) return std::string();
                return "object " + quoted + " of the scene '" + Narrow(name.scope) + "' is not in the required data";
        }
        // Reached only for a kind value that no case handles, since the switch has no default.
        return "name " + quoted + " of an unknown kind";
    }

private:
    // Both forms go in, so a recorded name with or without the extension finds the file.
    void AddFile(const std::wstring& path) {
        mFiles.insert(path);
        mFiles.insert(WithoutExtension(path));
    }

    // Compares the path's first size+1 characters with the picture plus "/". For example, the own
    // picture "test/pic" lets "test/pic/layer.png" pass. It does not let "test/picture.png" pass,
    // because the slash is part of the compared prefix.
    bool InOwnPicture(const std::wstring& path) const {
        return std::any_of(mOwnPictures.begin(), mOwnPictures.end(), [&](const std::wstring& picture) {
            return path.compare(0, picture.size() + 1, picture + L"/") == 0;
        });
    }

    using Pair = std::pair<std::wstring, std::wstring>;
    std::set<std::wstring> mFiles;
    std::set<std::wstring> mPictures;
    std::set<std::wstring> mOwnPictures;
    std::set<Pair> mEntries;
    std::set<Pair> mTexts;
    std::set<std::wstring> mEffects;
    std::set<std::wstring> mSounds;
    std::set<Pair> mSceneObjects;
};

}  // namespace

// The table is rebuilt on every call. Faults come out in the order of names, a name recorded twice
// gives its line twice, and an empty names list gives no faults.
std::vector<std::string> NamesNotRequired(const std::vector<base::RecordedName>& names, const RequiredData& required,
                                          const std::vector<std::wstring>& ownPictures) {
    const Table table(required, ownPictures);
    std::vector<std::string> faults;
    for (const base::RecordedName& name : names) {
        std::string fault = table.Fault(name);
        if (!fault.empty()) faults.push_back(std::move(fault));
    }
    return faults;
}

}  // namespace tools
