/*
 * Loads one XML language file through the file manager into a tinyxml2 document and answers text
 * look-ups from it, by section tag and entry "id" attribute. Load replaces any earlier document. A
 * failed load leaves mRoot null, or an empty root when the file is missing, so every look-up
 * answers the not-found text. The free GetString goes through the singleton.
 */
#include "Core/Lang/Lang.h"

#include <tinyxml2.h>

#include <cstddef>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/Base/NameRecorder.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"

namespace lang {

namespace {

void LogFailure(const std::wstring& fileName, const std::wstring& reason) {
    QN_LOG_ERROR(L"Language file %s: %s; every text falls back to the not-found text\n") % fileName % reason;
}

// Turns each backslash-n pair into a line feed; other backslashes stay.
std::wstring ExpandLineBreaks(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bounds check leaves a trailing backslash as it is; "a\nb" (backslash, n) comes out
        // as "a", a line feed and "b".
        if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'n') {
            out += L'\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

Lang::Lang() : mNotFoundText(L"???") {}

Lang::~Lang() { Unload(); }

std::vector<base::SingletoneBase*> Lang::GetDependencies() const {
    // Peek, not Instance: this also runs at exit, when creating the file
    // manager would be too late.
    if (file::FileManager* manager = file::FileManager::Peek()) return {manager};
    return {};
}

void Lang::Load(const std::wstring& fileName) {
    // mRoot points into the old document, so both go before the new one is built.
    Unload();
    mFileName = fileName;
    mDocument = std::make_unique<tinyxml2::XMLDocument>();

    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->GetFileInfo(fileName));
    if (!info) {
        // A missing file still gets an empty "Lang" root, so look-ups find no section and give the
        // not-found text.
        mRoot = mDocument->NewElement("Lang");
        mDocument->InsertEndChild(mRoot);
        LogFailure(fileName, L"not found");
        return;
    }
    std::unique_ptr<base::Stream> stream(info->Open());
    if (!stream) {
        LogFailure(fileName, L"cannot be opened");
        return;
    }
    std::string buffer;
    if (base::ReadWhole(*stream, buffer) != QN_OK) {
        LogFailure(fileName, L"read short");
        return;
    }
    if (mDocument->Parse(buffer.data(), buffer.size()) != tinyxml2::XML_SUCCESS) {
        const char* error = mDocument->ErrorStr();
        LogFailure(fileName, base::ToWide(error ? error : "", base::ENCODING_UTF8));
        mDocument->ClearError();
        return;
    }
    mRoot = mDocument->FirstChildElement("Lang");
    if (!mRoot) LogFailure(fileName, L"no \"Lang\" root element");
}

void Lang::Unload() {
    mRoot = nullptr;
    mDocument.reset();
}

std::wstring Lang::GetString(const std::wstring& section, const std::wstring& key) const {
    // Recorded before any check, so failed look-ups are recorded too.
    base::NameRecorder::Record(base::NameKind::Text, key, section);
    if (!mRoot) return mNotFoundText;
    const std::string sectionName = base::ToNarrow(section, base::ENCODING_UTF8);
    const tinyxml2::XMLElement* sectionElement = mRoot->FirstChildElement(sectionName.c_str());
    if (!sectionElement) return mNotFoundText;

    const std::string id = base::ToNarrow(key, base::ENCODING_UTF8);
    // The first entry with a matching id wins; later duplicates are never reached.
    for (const tinyxml2::XMLElement* entry = sectionElement->FirstChildElement(); entry;
         entry = entry->NextSiblingElement()) {
        const char* entryId = entry->Attribute("id");
        if (!entryId || id != entryId) continue;

        // Only the first child node's value is read; an empty entry gives an empty string, not the
        // not-found text.
        const tinyxml2::XMLNode* content = entry->FirstChild();
        const char* value = content ? content->Value() : nullptr;
        const std::wstring text = base::ToWide(value ? value : "", base::ENCODING_UTF8);
        // Text without a backslash, or a single character, cannot hold the pair and is returned
        // unchanged.
        if (text.size() > 1 && text.find(L'\\') != std::wstring::npos) return ExpandLineBreaks(text);
        return text;
    }
    return mNotFoundText;
}

std::wstring GetString(const std::wstring& section, const std::wstring& key) {
    return Lang::Instance()->GetString(section, key);
}

}  // namespace lang
