/*
 * Packs each folder the file manager has mounted into its pack file when the board initialises.
 * The first failing folder ends the run with its result.
 */
#include "Framework/PackScreen.h"

#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "Core/File/PackWriter.h"

namespace gui {

PackScreen::PackScreen(const std::wstring& argument) : mArgument(argument) {}

QNResultEnum PackScreen::Init() { return BuildPacks(); }

QNResultEnum PackScreen::BuildPacks() {
    // A copy: the mounts must not change under the loop.
    const auto mounts = file::FileManager::Instance()->mounts;
    for (const auto& [folder, pack] : mounts) {
        if (QNResultEnum r = BuildPack(folder, pack)) return r;
    }
    return QN_OK;
}

QNResultEnum PackScreen::BuildPack(const std::wstring& folder, const std::wstring& packFile) {
    std::string error;
    // The writer reports its reason as UTF-8 text, which is widened for the log; a nonzero result
    // is passed back unchanged.
    if (QNResultEnum r = file::WritePack(folder, packFile, error)) {
        QN_LOG_ERROR(L"Packing \"%s\" into \"%s\" failed: %s\n") % folder % packFile %
            base::ToWide(error, base::ENCODING_UTF8);
        return r;
    }
    QN_LOG(L"Packed \"%s\" into \"%s\"\n").SetStyle(base::LogStyle::Default()) % folder % packFile;
    return QN_OK;
}

}  // namespace gui
