#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Singletone.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace lang {

// The texts the game shows, from one XML language file: root "Lang",
// sections as its child elements (named by tag), entries as their children
// keyed by the "id" attribute.
class Lang : public base::Singletone<Lang> {
public:
    ~Lang() override;

    std::vector<base::SingletoneBase*> GetDependencies() const override;

    // Replaces the loaded table. A file that is missing, cannot be read whole,
    // does not parse or has no "Lang" root leaves an empty table and is
    // logged here, once, so that look-ups stay quiet.
    void Load(const std::wstring& fileName);
    void Unload();

    // The entry's text with every backslash-n turned into a line feed, or the
    // not-found text.
    std::wstring GetString(const std::wstring& section, const std::wstring& key) const;

    // What look-ups answer for a missing entry; "???" until the game changes it.
    const std::wstring& GetNotFoundText() const { return mNotFoundText; }
    void SetNotFoundText(const std::wstring& text) { mNotFoundText = text; }

private:
    // Only through Instance: every object registers with the singleton registry.
    Lang();
    friend class base::Singletone<Lang>;

    std::unique_ptr<tinyxml2::XMLDocument> mDocument;
    tinyxml2::XMLElement* mRoot = nullptr;
    std::wstring mFileName;
    std::wstring mNotFoundText;
};

// A text of the language table (created on first use).
std::wstring GetString(const std::wstring& section, const std::wstring& key);

}  // namespace lang
