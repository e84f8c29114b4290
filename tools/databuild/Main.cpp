// databuild DATA: writes the game's data set into the folder DATA (named
// "data"), replacing its content.
// databuild --look DATA LOOK: composes previews of the written data set
// (font samples, pictures as the game places them) into the folder LOOK.
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/databuild/DataSet.h"
#include "tools/databuild/Look.h"

int main(int argc, char** argv) {
    std::string error;
    QNResultEnum result;
    if (argc == 2) {
        result = tools::BuildDataSet(argv[1], error);
    } else if (argc == 4 && std::strcmp(argv[1], "--look") == 0) {
        result = tools::WriteLooks(argv[2], argv[3], error);
    } else {
        std::fprintf(stderr, "usage: databuild DATA | databuild --look DATA LOOK\n");
        return 2;
    }
    // cairo keeps caches for the life of the process; hand them back so the
    // leak check at exit sees only what is really lost.
    cairo_debug_reset_static_data();
    if (result) {
        std::fprintf(stderr, "databuild: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
