// datacheck [FOLDER]: checks the data set of the game that runs in FOLDER
// (default: the current folder), that is FOLDER/data or FOLDER/data.dat,
// as the game would read it. Prints each fault and fails when there is one.
#include <cstdio>

#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "tools/datacheck/DataCheck.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: datacheck [FOLDER]\n");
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
