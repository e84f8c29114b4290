#pragma once

#include <string>

#include "Core/Base/Result.h"

namespace tools {

// Writes bytes as the file at path, making its folders as needed.
QNResultEnum WriteDataFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace tools
