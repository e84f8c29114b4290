/*
 * Hands the command line to RunMain and returns its exit code.
 */
#include "Core/App/Application.h"

int main(int argc, char** argv) { return app::RunMain(argc, argv); }
