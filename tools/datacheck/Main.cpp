// datacheck [FOLDER]: checks the data set of the game that runs in FOLDER
// (default: the current folder), that is FOLDER/data or FOLDER/data.dat,
// as the game would read it. Prints each fault and fails when there is one.
// datacheck --names FILE: checks the names a debug run of the game recorded
// into FILE (QN_NAMES_FILE) against the required data, so that the check of
// the data set covers everything the run asked for.
#include <cstdio>
#include <cstring>

#include "Core/Base/NameRecorder.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datacheck/RequiredNames.h"

namespace {

int CheckNames(const char* path) {
    std::vector<base::RecordedName> names;
    if (!base::NameRecorder::Read(path, names)) {
        std::fprintf(stderr, "datacheck: cannot read the names in %s\n", path);
        return 2;
    }
    const std::vector<std::string> faults = tools::NamesNotRequired(names, tools::GetRequiredData());
    for (const std::string& fault : faults) std::fprintf(stderr, "datacheck: %s\n", fault.c_str());
    std::printf("datacheck: %zu names, %zu not in the required data\n", names.size(), faults.size());
    return faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--names") == 0) return CheckNames(argv[2]);
    if (argc > 2) {
        std::fprintf(stderr, "usage: datacheck [FOLDER] | datacheck --names FILE\n");
        return 2;
    }
    file::FileManager* files = file::FileManager::Instance();
    if (argc == 2 && files->SetCurrentDirectory(base::ToWide(argv[1], base::ENCODING_ANSI))) {
        std::fprintf(stderr, "datacheck: no folder %s\n", argv[1]);
        return 2;
    }
    // As the game does: while data.dat exists, data/ is read from it.
    files->mounts[L"data/"] = L"data.dat";

    const tools::DataCheckReport report = tools::CheckDataSet(tools::GetRequiredData());
    for (const std::string& problem : report.problems) std::fprintf(stderr, "datacheck: %s\n", problem.c_str());
    std::printf(
        "datacheck: %d fonts, %d pictures, %d images, %d scenes, %d mesh libraries, %d effects, %d dialogs, %d "
        "sounds, %d music tracks, %d texts, %zu problems\n",
        report.fonts, report.pictures, report.images, report.scenes, report.meshLibraries, report.emitters,
        report.dialogs, report.sounds, report.tracks, report.texts, report.problems.size());
    return report.problems.empty() ? 0 : 1;
}
