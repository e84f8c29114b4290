// qnpack FOLDER PACK: writes the files under FOLDER into the pack file PACK.
#include <cstdio>

#include "Core/Base/Strings.h"
#include "Core/File/PackWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qnpack FOLDER PACK\n");
        return 2;
    }
    std::string error;
    if (file::WritePack(base::ToWide(argv[1], 2), base::ToWide(argv[2], 2), error)) {
        std::fprintf(stderr, "qnpack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
