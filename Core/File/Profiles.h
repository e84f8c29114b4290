#pragma once

#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Base/Singletone.h"

namespace base {
class FileStream;
}

namespace file {

class UserDataFileContainer;

// The players' profiles in "profiles.xml" of the per-user folder: a
// "Profiles" root naming the current profile, with one "Profile" element per
// player. The store knows only that outer structure; the game keeps its own
// children under the current profile element and saves after each change.
class Profiles : public base::Singletone<Profiles> {
public:
    static constexpr const wchar_t* kFileName = L"profiles.xml";
    // The profile in use before the player has named one.
    static constexpr const wchar_t* kPlaceholderName = L"Player01234567890123456789";

    // Over the per-user container singleton.
    Profiles();
    // Registers with the given registry and saves into the given container.
    Profiles(base::SingletoneRegistry& registry, UserDataFileContainer& container);
    // Saves when a document exists, unless saving at exit was turned off.
    ~Profiles() override;

    std::vector<base::SingletoneBase*> GetDependencies() const override;

    // Reads "profiles.xml" afresh; always ends with a root and a current
    // profile, and only the root of the file is kept. Bytes that are not
    // UTF-8 are read as U+FFFD, so names are the same text wherever they are
    // written. A whole root followed by text that does not parse loads, the
    // rest logged and dropped at the next save. A file that was read
    // whole but does not parse or has no root is renamed first, to
    // "profiles.xml.bad" or, when that exists, "profiles.xml.bad.1" and so
    // on, and the store starts over. A file that cannot be opened or read
    // is left alone, and the store starts over without saving this run; so
    // is a named pipe, a device or a socket at that name, never opened.
    void Load();
    // Makes the named profile current, appending it when absent. Loads first
    // when nothing is loaded. Nothing is saved.
    void SelectProfile(const std::wstring& name);
    // The first "Profile" with exactly that name, or null.
    tinyxml2::XMLElement* FindProfile(const std::wstring& name) const;
    // In document order; profiles without a name are left out.
    std::vector<std::wstring> GetProfileNames() const;
    // Empty when there is no current profile.
    std::wstring GetCurrentProfileName() const;
    // Removes the first profile with that name. When it was current, the
    // first remaining profile becomes current, or a new placeholder when none
    // remains. Nothing is saved.
    void DeleteProfile(const std::wstring& name);
    // Replaces "profiles.xml" in one step through "profiles.xml.tmp", so an
    // interrupted save leaves the old file whole; the file and then its
    // folder are flushed to the disk. 1, logged, on failure (naming
    // "profiles.xml.tmp" when something of the player's stands at that name:
    // a folder, a link, a named pipe, which stays as it is and is neither
    // written through nor waited on); 1 without a word when the last load
    // could not read the file or found a pipe, device or socket there.
    QNResultEnum Save();

    // A second instance turns this off so it never overwrites the first
    // instance's file.
    void SetSaveAtExit(bool value) { mSaveAtExit = value; }

    // Open to the game, which edits the current profile's children.
    tinyxml2::XMLDocument* GetDocument() const { return mDocument.get(); }
    tinyxml2::XMLElement* GetRoot() const { return mRoot; }
    tinyxml2::XMLElement* GetCurrentProfile() const { return mCurrent; }

protected:
    // The file a save writes before it replaces "profiles.xml"; null when it
    // cannot be created. Tests hand out streams that fail here.
    virtual base::FileStream* CreateSaveStream(const std::wstring& path);

private:
    void StartOver();
    void SetAside(const std::wstring& path, const std::wstring& reason);

    UserDataFileContainer* mContainer;
    std::unique_ptr<tinyxml2::XMLDocument> mDocument;
    tinyxml2::XMLElement* mRoot = nullptr;
    tinyxml2::XMLElement* mCurrent = nullptr;
    bool mSaveAtExit = true;
    bool mSaveBlocked = false;
};

}  // namespace file
