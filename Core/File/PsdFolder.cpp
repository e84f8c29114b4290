/*
 * Presents a folder of exported layer pictures, described by a layers.xml inside it, as a layered
 * picture. The constructor reads the XML once through the parent container into mImages, keyed by
 * name, and mLoadOrder, which holds pointers to those entries in file order. A missing or
 * unreadable file leaves both empty, and an empty atlas region empties both. The queries then
 * answer from these names, while streams and file checks go to the parent under the folder's own
 * path.
 */
#include "Core/File/PsdFolder.h"

#include <tinyxml2.h>

#include <charconv>
#include <memory>
#include <set>

#include "Core/App/Application.h"
#include "Core/Base/Log.h"
#include "Core/Base/NameRecorder.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileContainer.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/File/Path.h"

namespace file {

namespace {

// The description file, looked up inside the folder.
const char* const kLayersFile = "layers.xml";

// Only A to Z are lowered; every other character is kept as is.
std::wstring LowerAscii(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return text;
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// 0 when absent.
int IntAttribute(const tinyxml2::XMLElement& element, const char* name, int absent = 0) {
    const char* text = element.Attribute(name);
    // A missing attribute gives the caller's default, such as 255 for opacity.
    if (!text) return absent;
    int value = 0;
    return base::StringToInt(text, value);
}

// Read the same way on every machine, whatever the locale; text that is no
// number gives 0.
double RealAttribute(const tinyxml2::XMLElement& element, const char* name, double absent) {
    const char* text = element.Attribute(name);
    if (!text) return absent;
    while (*text == ' ' || *text == '\t') ++text;
    if (*text == '+') ++text;
    const char* end = text;
    while (*end) ++end;
    double value = 0.0;
    if (std::from_chars(text, end, value).ec != std::errc()) return 0.0;
    return value;
}

// 1 when no Application has been made.
float ImageScale() {
    const app::Application* application = base::Singletone<app::Application>::Peek();
    return application ? application->GetImageScale() : 1.0f;
}

}  // namespace

PsdFolder::PsdFolder(const std::wstring& folder, FileContainer* parent)
    : ImageContainer(folder, parent), mFiles(parent) {
    ReadLayers();
}

PsdFolder::~PsdFolder() = default;

// Both are emptied together, because mLoadOrder points into mImages' entries.
void PsdFolder::Clear() {
    mImages.clear();
    mLoadOrder.clear();
}

void PsdFolder::ReadLayers() {
    base::NameRecorder::Pause pause;
    const std::wstring xmlPath = mName + L"/" + base::ToWide(kLayersFile, base::ENCODING_UTF8);
    std::unique_ptr<FileInfo> file(mFiles->GetFileInfo(xmlPath));
    // A missing or unreadable file leaves the folder without layers and logs nothing; only a parse
    // failure is logged.
    if (!file) return;
    std::unique_ptr<base::Stream> stream(file->Open());
    if (!stream) return;
    std::string text;
    if (base::ReadWhole(*stream, text) != QN_OK) return;

    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        QN_LOG_ERROR(L"Picture %s: %s cannot be parsed\n") % GetPath() % xmlPath;
        return;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    // Any root element other than "Layers" gives no layers.
    if (!root || std::string(root->Name()) != "Layers") return;

    const float layoutScale = FileManager::Instance()->GetLayerLayoutScale();
    const float imageScale = ImageScale();
    for (const tinyxml2::XMLElement* layer = root->FirstChildElement("Layer"); layer;
         layer = layer->NextSiblingElement("Layer")) {
        const char* nameText = layer->Attribute("name");
        // A Layer without a name ends the walk, so any later Layer elements are not read.
        if (!nameText) break;
        const std::wstring name = base::ToWide(nameText, base::ENCODING_UTF8);
        // A repeated name would otherwise mix two elements into one entry.
        if (mImages.count(name)) continue;

        // The position and size from the XML are scaled by the file manager's layout scale.
        const math::IntRect rect{base::ImageInfo::ScaleTruncated(IntAttribute(*layer, "x"), layoutScale),
                                 base::ImageInfo::ScaleTruncated(IntAttribute(*layer, "y"), layoutScale),
                                 base::ImageInfo::ScaleTruncated(IntAttribute(*layer, "width"), layoutScale),
                                 base::ImageInfo::ScaleTruncated(IntAttribute(*layer, "height"), layoutScale)};
        // Opacity defaults to 255 and "ind" defaults to 0.
        base::ImageInfo info(name, rect, IntAttribute(*layer, "opacity", 255), IntAttribute(*layer, "ind"), true, false,
                             imageScale);

        if (const char* atlas = layer->Attribute("atlas")) {
            // The defaults cover the whole atlas, from 0 to 1 on each axis.
            const double tu1 = RealAttribute(*layer, "tu1", 0.0);
            const double tv1 = RealAttribute(*layer, "tv1", 0.0);
            const double tu2 = RealAttribute(*layer, "tu2", 1.0);
            const double tv2 = RealAttribute(*layer, "tv2", 1.0);
            // Flipping v: tv1 0.1 and tv2 0.3 give y 0.7 and height 0.2.
            info.atlas = true;
            info.atlasPath = GetPath() + base::ToWide(atlas, base::ENCODING_UTF8);
            // The atlas's v runs from the bottom, the texture's from the top.
            info.uv = math::Rect{static_cast<float>(tu1), static_cast<float>(1.0 - tv2), static_cast<float>(tu2 - tu1),
                                 static_cast<float>(tv2 - tv1)};
            // Textures divide by the region's size to map hit tests.
            if (!(info.uv.width > 0.0f && info.uv.height > 0.0f)) {
                // The failed test also catches NaN. Clear then drops every layer read so far, not
                // only this one.
                QN_LOG_ERROR(L"Picture %s: atlas region of %s is empty\n") % GetPath() % name;
                Clear();
                return;
            }
        }

        // The duplicate check above means this insertion always adds a new entry.
        auto inserted = mImages.emplace(name, info).first;
        mLoadOrder.push_back(&inserted->second);
    }
}

// The parent resolves the stream as "folder/name".
base::Stream* PsdFolder::OpenStream(const std::wstring& name) { return mFiles->OpenStream(mName + L"/" + name); }

base::StreamCreator* PsdFolder::CreateStreamCreator(const std::wstring& name) {
    return mFiles->CreateStreamCreator(mName + L"/" + name);
}

ImageFileInfo* PsdFolder::GetImageFileInfo(const std::wstring& name, const wchar_t* const* extensions, uint32_t count,
                                           uint32_t* matched) {
    auto it = mImages.find(name);
    if (it == mImages.end()) return nullptr;
    const base::ImageInfo& info = it->second;
    std::wstring fullPath = name;
    // An atlas region has no file of its own: its atlas is loaded instead.
    if (!info.atlas && extensions && count > 0) {
        // The entry is the name asked for; its file is the picture's own.
        base::NameRecorder::Pause pause;
        uint32_t index = 0;
        // FileExists reports which extension matched. When none does, the picture has no file and
        // no info is returned.
        if (!mFiles->FileExists(mName + L"/" + name, extensions, count, &index)) return nullptr;
        if (matched) *matched = index;
        // The matched extension is appended: with ".png" and ".jpg" offered and a .jpg found, the
        // path becomes name + ".jpg".
        fullPath += extensions[index];
    }
    // Whether the parent is packed is passed through to the info.
    return new ImageFileInfo(GetFileNameWithoutExtension(name), fullPath, this, mFiles->IsPacked(), info);
}

QNResultEnum PsdFolder::EnumerateImages(const std::wstring& prefix, bool recursive, std::vector<std::wstring>& out,
                                        bool relative) {
    const std::wstring p = LowerAscii(NormalizeFolder(prefix));
    for (const base::ImageInfo* info : mLoadOrder) {
        const std::wstring& name = info->name;
        if (!StartsWith(name, p)) continue;
        // A name with a slash after the prefix is skipped: with p "menu/", "menu/play" is listed
        // and "menu/sub/a" is not.
        if (!recursive && name.find(L'/', p.size()) != std::wstring::npos) continue;
        out.push_back(relative ? name.substr(p.size()) : name);
    }
    return QN_OK;
}

QNResultEnum PsdFolder::EnumerateGroups(const std::wstring& prefix, std::vector<std::wstring>& out, bool relative) {
    const std::wstring p = LowerAscii(NormalizeFolder(prefix));
    // Each group is reported once, in the iteration order of mImages rather than load order.
    std::set<std::wstring> seen;
    for (const auto& [name, info] : mImages) {
        if (!StartsWith(name, p)) continue;
        const std::size_t slash = name.find(L'/', p.size());
        if (slash == std::wstring::npos) continue;
        // The first path segment after the prefix: "menu/sub/a" with p "menu/" gives "sub", or
        // "menu/sub" when relative is false.
        std::wstring group = name.substr(p.size(), slash - p.size());
        if (!seen.insert(group).second) continue;
        out.push_back(relative ? group : p + group);
    }
    return QN_OK;
}

bool PsdFolder::HasImage(const std::wstring& name) { return mImages.count(LowerAscii(name)) > 0; }

// Asks the parent for a file with any image extension, whether or not layers.xml names it.
bool PsdFolder::HasImageFile(const std::wstring& name) {
    base::NameRecorder::Pause pause;
    return mFiles->FileExists(mName + L"/" + name, GetImageExtensions(), GetImageExtensionCount(), nullptr);
}

bool PsdFolder::HasGroup(const std::wstring& prefix) {
    const std::wstring p = LowerAscii(NormalizeFolder(prefix));
    for (const auto& [name, info] : mImages) {
        // True once any name under the prefix has a further slash.
        if (StartsWith(name, p) && name.find(L'/', p.size()) != std::wstring::npos) return true;
    }
    return false;
}

}  // namespace file
