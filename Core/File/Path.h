#pragma once

#include <string>

namespace file {

// Up to and including the last "/" or "\"; empty when there is none.
std::wstring GetDirectory(const std::wstring& path);

// "\" becomes "/", trailing "/" are removed, then exactly one "/" is
// appended; empty when nothing else remains.
std::wstring NormalizeFolder(const std::wstring& path);

}  // namespace file
