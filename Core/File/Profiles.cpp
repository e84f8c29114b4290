#include "Core/File/Profiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/Base/FileStream.h"
#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/File/Path.h"
#include "Core/File/UserDataFileContainer.h"

namespace file {

namespace {

constexpr const char* kRootTag = "Profiles";
constexpr const char* kProfileTag = "Profile";
constexpr const char* kNameAttribute = "name";
constexpr const char* kCurrentAttribute = "currentProfile";
// Names tried for a damaged file before it is left where it is.
constexpr uint32_t kSetAsideNames = 1000;
// Closing root tags tried as the end of a whole root before the file counts
// as damaged; the first one is the end in any file the store wrote.
constexpr int kRootEndsTried = 16;
// Characters of stray text quoted in the log.
constexpr std::size_t kStrayQuoted = 80;

// The exit-time save runs after the log is gone; its failure then goes
// unreported rather than bringing the log back.
bool CanLog() { return !base::MainLog::WasDeleted(); }

// The system's words for a failure; a step that failed without saying why
// (a short write the system did not explain) is an input/output error.
std::wstring SystemReason(int error) {
    return base::ToWide(std::strerror(error != 0 ? error : EIO), base::ENCODING_UTF8);
}

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where a whole "Profiles" root followed by something that does not parse
// ends: the length of the text up to its closing tag, with that prefix parsed
// into document; 0 when there is none.
std::size_t ParseUpToWholeRoot(const std::string& text, tinyxml2::XMLDocument& document) {
    const std::string closing = std::string("</") + kRootTag;
    std::size_t from = 0;
    for (int tried = 0; tried < kRootEndsTried; ++tried) {
        const std::size_t at = text.find(closing, from);
        if (at == std::string::npos) return 0;
        from = at + 1;
        std::size_t end = at + closing.size();
        while (end < text.size() && IsXmlBlank(text[end])) ++end;
        if (end == text.size() || text[end] != '>') continue;
        ++end;
        if (document.Parse(text.data(), end) == tinyxml2::XML_SUCCESS && document.FirstChildElement(kRootTag))
            return end;
    }
    return 0;
}

}  // namespace

Profiles::Profiles() : mContainer(UserDataFileContainer::Instance()) {}

Profiles::Profiles(base::SingletoneRegistry& registry, UserDataFileContainer& container)
    : base::Singletone<Profiles>(registry), mContainer(&container) {}

Profiles::~Profiles() {
    // Save logs its own failure; at exit there is nothing more to do.
    if (mDocument && mSaveAtExit) static_cast<void>(Save());
}

std::vector<base::SingletoneBase*> Profiles::GetDependencies() const { return {mContainer}; }

void Profiles::StartOver() {
    mDocument->Clear();
    mCurrent = nullptr;
    mRoot = mDocument->NewElement(kRootTag);
    mDocument->InsertEndChild(mRoot);
    SelectProfile(kPlaceholderName);
}

void Profiles::SetAside(const std::wstring& path, const std::wstring& reason) {
    // Every damaged file gets its own name: a second one must not replace
    // the first, which may hold the players the second start lost.
    std::wstring bad = path + L".bad";
    for (uint32_t n = 1; std::filesystem::exists(ToNativePath(bad)) && n < kSetAsideNames; ++n) {
        bad = path + L".bad." + std::to_wstring(n);
    }
    const bool kept = !std::filesystem::exists(ToNativePath(bad)) &&
                      std::rename(ToNativePath(path).c_str(), ToNativePath(bad).c_str()) == 0;
    // Best effort: should the flush fail, a power cut can at worst bring the
    // damaged file back under its own name, to be set aside again.
    if (kept) static_cast<void>(FileHandlePosix::SyncFolder(mContainer->GetPath()));
    if (!CanLog()) return;
    if (kept) {
        QN_LOG_ERROR(L"%s %s; kept as %s, profiles start over\n") % path % reason % bad;
    } else {
        QN_LOG_ERROR(L"%s %s and cannot be set aside; profiles start over\n") % path % reason;
    }
}

void Profiles::Load() {
    mDocument = std::make_unique<tinyxml2::XMLDocument>();
    mRoot = nullptr;
    mCurrent = nullptr;
    mSaveBlocked = false;

    const std::wstring path = mContainer->GetPath() + kFileName;
    std::unique_ptr<FileInfo> info(mContainer->GetFileInfo(kFileName));
    if (!info) {
        std::error_code lookError;
        const std::wstring what = mContainer->DescribeNonFileImpl(kFileName);
        if (mContainer->FolderExists(kFileName)) {
            // A folder holds the name: the players start over, and every save
            // fails until the name is free.
            if (CanLog()) {
                QN_LOG_ERROR(
                    L"%s is a folder, not a file: no profile is read from it, and none is saved while the "
                    L"folder has that name\n") %
                    path;
            }
        } else if (!what.empty() && std::filesystem::exists(ToNativePath(path), lookError)) {
            // A named pipe, a device or a socket is the player's and is never
            // opened (a pipe would wait for a writer), nor replaced by a save.
            // A link that leads nowhere is not in the way: a save puts the
            // file in its place.
            if (CanLog()) {
                QN_LOG_ERROR(
                    L"%s is %s, not a file: no profile is read from it, and none is saved over it this run\n") %
                    path % what;
            }
            mSaveBlocked = true;
        }
        StartOver();
        return;
    }

    std::unique_ptr<base::Stream> stream(info->Open());
    std::string text;
    if (!stream || base::ReadWhole(*stream, text) != QN_OK) {
        // The file may be good and only out of reach for now (no handles
        // left, a failing disk, its permissions): it is kept as it is, and
        // nothing is saved over it this run.
        if (CanLog()) {
            QN_LOG_ERROR(L"%s cannot be %s; kept, and no profile is saved this run\n") % path %
                (stream ? L"read" : L"opened");
        }
        mSaveBlocked = true;
        StartOver();
        return;
    }
    stream.reset();
    info.reset();

    // Names are compared and written as decoded text: bytes that are not
    // UTF-8 would be written back raw beside their decoded form, and the
    // file would be no XML any more. Decoded once here, everything the file
    // holds is the same text wherever it is used.
    if (!base::IsValidUtf8(text)) {
        text = base::ToNarrow(base::ToWide(text, base::ENCODING_UTF8), base::ENCODING_UTF8);
        if (CanLog()) {
            QN_LOG_WARNING(L"%s is not UTF-8 throughout; what is not reads as U+FFFD and is saved so\n") % path;
        }
    }

    // Only the root is kept: whatever else the file holds around it (stray
    // text, other elements) is nothing the store knows, and printed again it
    // could make a file that no longer loads.
    tinyxml2::XMLDocument parsed;
    tinyxml2::XMLError error = parsed.Parse(text.data(), text.size());
    if (error != tinyxml2::XML_SUCCESS) {
        // A whole root followed by junk (a stray line, a cut-off element)
        // still holds every player.
        const std::size_t end = ParseUpToWholeRoot(text, parsed);
        if (end > 0) {
            error = tinyxml2::XML_SUCCESS;
            if (CanLog()) {
                std::wstring stray = base::ToWide(text.substr(end), base::ENCODING_UTF8);
                const std::size_t first = stray.find_first_not_of(L" \t\r\n");
                stray = first == std::wstring::npos ? std::wstring() : stray.substr(first, kStrayQuoted);
                QN_LOG_WARNING(L"%s holds stray text after its Profiles root, dropped at the next save: \"%s\"\n") %
                    path % stray;
            }
        } else {
            // The error of the whole text, not of a prefix tried.
            static_cast<void>(parsed.Parse(text.data(), text.size()));
        }
    }
    const tinyxml2::XMLElement* root = error == tinyxml2::XML_SUCCESS ? parsed.FirstChildElement(kRootTag) : nullptr;
    if (!root) {
        const std::wstring reason =
            error != tinyxml2::XML_SUCCESS
                ? L"does not parse (" + base::ToWide(parsed.ErrorStr() ? parsed.ErrorStr() : "", base::ENCODING_UTF8) +
                      L")"
                : std::wstring(L"has no Profiles root");
        SetAside(path, reason);
        StartOver();
        return;
    }
    mRoot = root->DeepClone(mDocument.get())->ToElement();
    mDocument->InsertEndChild(mRoot);

    const char* current = mRoot->Attribute(kCurrentAttribute);
    if (current && *current) {
        SelectProfile(base::ToWide(current, base::ENCODING_UTF8));
        return;
    }
    const std::vector<std::wstring> names = GetProfileNames();
    SelectProfile(names.empty() ? std::wstring(kPlaceholderName) : names.front());
}

void Profiles::SelectProfile(const std::wstring& name) {
    if (!mRoot) Load();
    tinyxml2::XMLElement* profile = FindProfile(name);
    const std::string narrow = base::ToNarrow(name, base::ENCODING_UTF8);
    if (!profile) {
        profile = mDocument->NewElement(kProfileTag);
        profile->SetAttribute(kNameAttribute, narrow.c_str());
        mRoot->InsertEndChild(profile);
    }
    mCurrent = profile;
    mRoot->SetAttribute(kCurrentAttribute, narrow.c_str());
}

tinyxml2::XMLElement* Profiles::FindProfile(const std::wstring& name) const {
    if (!mRoot) return nullptr;
    for (tinyxml2::XMLElement* e = mRoot->FirstChildElement(kProfileTag); e; e = e->NextSiblingElement(kProfileTag)) {
        // Compared as wide text so every name the listing gives is found again.
        const char* own = e->Attribute(kNameAttribute);
        if (own && base::ToWide(own, base::ENCODING_UTF8) == name) return e;
    }
    return nullptr;
}

std::vector<std::wstring> Profiles::GetProfileNames() const {
    std::vector<std::wstring> names;
    if (!mRoot) return names;
    for (const tinyxml2::XMLElement* e = mRoot->FirstChildElement(kProfileTag); e;
         e = e->NextSiblingElement(kProfileTag)) {
        if (const char* own = e->Attribute(kNameAttribute)) names.push_back(base::ToWide(own, base::ENCODING_UTF8));
    }
    return names;
}

std::wstring Profiles::GetCurrentProfileName() const {
    const char* name = mCurrent ? mCurrent->Attribute(kNameAttribute) : nullptr;
    return name ? base::ToWide(name, base::ENCODING_UTF8) : std::wstring();
}

void Profiles::DeleteProfile(const std::wstring& name) {
    tinyxml2::XMLElement* profile = FindProfile(name);
    if (!profile) return;
    const bool wasCurrent = profile == mCurrent;
    mRoot->DeleteChild(profile);
    if (!wasCurrent) return;
    mCurrent = nullptr;
    const std::vector<std::wstring> names = GetProfileNames();
    SelectProfile(names.empty() ? std::wstring(kPlaceholderName) : names.front());
}

base::FileStream* Profiles::CreateSaveStream(const std::wstring& path) {
    auto* stream = new base::FileStream();
    if (stream->GetHandle().Open(path, FileHandlePosix::kWrite, FileHandlePosix::kReplaceFile)) {
        delete stream;
        return nullptr;
    }
    return stream;
}

QNResultEnum Profiles::Save() {
    if (!mDocument || mSaveBlocked) return QN_FAIL;
    tinyxml2::XMLPrinter printer;  // indented
    mDocument->Print(&printer);
    const uint32_t size = static_cast<uint32_t>(printer.CStrSize() - 1);

    const std::wstring path = mContainer->GetPath() + kFileName;
    const std::wstring temporaryName = std::wstring(kFileName) + L".tmp";
    const std::wstring temporary = mContainer->GetPath() + temporaryName;
    // Why the step that failed did: the system's answer to that step alone.
    int error = 0;
    const auto step = [&error](auto&& run) {
        errno = 0;
        if (run()) return true;
        error = errno;
        return false;
    };
    std::unique_ptr<base::FileStream> stream;
    bool written = step([&] {
        stream.reset(CreateSaveStream(temporary));
        return stream != nullptr;
    });
    const bool created = written;
    // What this save made, and so may remove again.
    const FileHandlePosix::Identity opened = created ? stream->GetHandle().GetIdentity() : FileHandlePosix::Identity();
    written = written && step([&] { return stream->Write(printer.CStr(), size) == size; });
    // The new content must be on the disk before it replaces the old file,
    // or a crash right after the rename could leave neither.
    written = written && step([&] { return stream->GetHandle().Sync() == QN_OK; });
    written = written && step([&] { return stream->GetHandle().Close() == QN_OK; });
    stream.reset();
    if (written &&
        step([&] { return std::rename(ToNativePath(temporary).c_str(), ToNativePath(path).c_str()) == 0; })) {
        // The rename itself must reach the disk too, or a power cut could
        // bring back the old file, or none.
        if (!step([&] { return FileHandlePosix::SyncFolder(mContainer->GetPath()) == QN_OK; }) && CanLog()) {
            QN_LOG_ERROR(L"%s saved, but its folder cannot be flushed to the disk: %s\n") % path % SystemReason(error);
        }
        return QN_OK;
    }

    // Whatever stands at the temporary's name when it cannot be made (a
    // folder, a link, a named pipe of the player's) is what the player must
    // move, and stays as it is.
    std::error_code lookError;
    const std::filesystem::file_type standing =
        std::filesystem::symlink_status(ToNativePath(temporary), lookError).type();
    const bool inTheWay = !created && standing != std::filesystem::file_type::not_found && !lookError;
    // Only the file this save made goes; should the name hold anything else
    // by now, that stays, and so there is nothing to say when it does.
    if (created) static_cast<void>(FileHandlePosix::RemoveIfStill(temporary, opened));
    if (!CanLog()) return QN_FAIL;
    if (inTheWay) {
        // The system's words for a link not followed or a pipe nothing reads
        // ("Too many levels of symbolic links", "No such device or address")
        // say nothing of what is in the way; those for a folder do.
        std::wstring what;
        if (standing == std::filesystem::file_type::symlink) {
            what = L"it is a link, not a file";
        } else if (standing == std::filesystem::file_type::regular && error == EMLINK) {
            what = L"it is another name of a file, not a file of its own";
        } else if (standing != std::filesystem::file_type::directory) {
            const std::wstring kind = mContainer->DescribeNonFileImpl(temporaryName);
            if (!kind.empty()) what = L"it is " + kind + L", not a file";
        }
        QN_LOG_ERROR(L"%s cannot be saved: %s is in the way: %s\n") % path % temporary %
            (what.empty() ? SystemReason(error) : what);
    } else {
        QN_LOG_ERROR(L"%s cannot be saved: %s\n") % path % SystemReason(error);
    }
    return QN_FAIL;
}

}  // namespace file
