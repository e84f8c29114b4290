#pragma once

#include <string>

#include "Core/Base/Result.h"

namespace base {
class MemoryStream;
}

namespace tools {

// The stream's bytes as the file at path, its folder made as needed.
QNResultEnum SaveBytes(base::MemoryStream& bytes, const std::string& path, std::string& error);

}  // namespace tools
