/*
 * Checks that the target folder is named data, then deletes and recreates it. Next it runs each
 * part builder in a fixed order, stopping at the first failure, and finally writes the logos into
 * the sibling folder "logo". Every builder takes the normalised folder path and reports its
 * failure through the shared error string.
 */
#include "tools/databuild/DataSet.h"

#include <filesystem>

#include "tools/databuild/LayerFolder.h"

namespace tools {

QNResultEnum BuildDataSet(const std::string& dataFolder, std::string& error) {
    const std::filesystem::path folder = std::filesystem::path(dataFolder).lexically_normal();
    // A path with a trailing separator, such as "out/data/", keeps an empty filename after
    // lexically_normal. The name then comes from parent_path: "out/data" gives "data".
    const std::filesystem::path name = folder.has_filename() ? folder.filename() : folder.parent_path().filename();
    if (name != "data") {
        error = "refusing to write into " + dataFolder + ": the data folder must be named data";
        return QN_FAIL;
    }
    std::error_code code;
    // remove_all on a folder that does not exist returns without setting code, so a first run goes
    // ahead.
    std::filesystem::remove_all(folder, code);
    if (code) {
        error = "cannot empty " + dataFolder + ": " + code.message();
        return QN_FAIL;
    }
    const std::string data = folder.string();
    // MakeFolder's nonzero return counts as failure; its message is already in error.
    if (MakeFolder(data, error)) return QN_FAIL;

    using Builder = QNResultEnum (*)(const std::string&, std::string&);
    // The first builder that returns a nonzero result ends the build with that result and its
    // error. The builders after it do not run, so the folder is left partly written.
    const Builder builders[] = {
        BuildFonts,   BuildCursor,   BuildDialog,    BuildMainMenu,  BuildStartEnd,     BuildLevelSelect,
        BuildProfile, BuildTutorial, BuildUpgrade,   BuildOptions,   BuildGameSettings, BuildLevels,
        BuildSounds,  BuildMusic,    BuildInterface, BuildParticles, BuildScenes,       BuildLanguage,
    };
    for (Builder build : builders) {
        if (QNResultEnum result = build(data, error)) return result;
    }
    // Beside "data/", where the game looks for it in its own folder.
    const std::filesystem::path parent =
        folder.has_filename() ? folder.parent_path() : folder.parent_path().parent_path();
    // The trailing-separator case is handled as above: "out/data/" has parent_path "out/data", so
    // one more parent_path is needed to reach "out".
    return BuildLogos((parent / "logo").string(), error);
}

}  // namespace tools
