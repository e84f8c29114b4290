#pragma once

#include <gtest/gtest.h>

#include "Core/File/FileManager.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace filetest {

// A scratch data folder as the current folder, with "data/" mounted on
// "data.dat" (used only while that file exists) for the test's duration.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { file::FileManager::Instance()->mounts = {{L"data/", L"data.dat"}}; }
    void TearDown() override { file::FileManager::Instance()->mounts.clear(); }

    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    file::FileManagerPosix disk;
};

}  // namespace filetest
