#pragma once

#include <string>

#include "Core/Base/Result.h"

namespace tools {

// Previews of a written data set, for people to look at: every font's
// sample sentence on light and dark grounds, the font pages on grey, and
// the pictures composed at their positions in the design space with sample
// texts set in the game's fonts. Reads only the written files.
QNResultEnum WriteLooks(const std::string& dataFolder, const std::string& lookFolder, std::string& error);

}  // namespace tools
