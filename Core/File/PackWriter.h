#pragma once

#include <string>

#include "Core/Base/Result.h"

namespace file {

// Writes every file under folder (recursively, names relative to it with "/"
// between folders) into a pack file at packPath; the pack itself, when it
// lies in the folder, is not one of them. Linked folders are packed as the
// game reads them, through the link, wherever they lead; a folder under it
// that cannot be listed, or a link that loops, fails the pack. On failure nothing is left at packPath and the
// reason is in error.
QNResultEnum WritePack(const std::wstring& folder, const std::wstring& packPath, std::string& error);

}  // namespace file
