#pragma once

#include <string>

namespace file {

// Path functions. Separators are "/" and "\" unless said otherwise.

// True when the bytes begin with the UTF-8 signature EF BB BF.
bool HasUtf8Signature(const std::string& bytes);

// The text after the last separator; the whole path when there is none.
std::wstring GetFileName(const std::wstring& path);

// The file name without the text from its last "."; a name whose only dot is
// its first character (".psd") stays whole.
std::wstring GetFileNameWithoutExtension(const std::wstring& path);

// From the last "." to the end, dot included, when that dot comes after the
// last separator; else empty.
std::wstring GetExtension(const std::wstring& path);

// Up to and including the last separator; empty when there is none.
std::wstring GetDirectory(const std::wstring& path);

// As GetDirectory, but starting after the first ":" when there is one; empty
// when the character after that ":" is not a separator.
std::wstring GetDirectoryWithoutDrive(const std::wstring& path);

// The path without its trailing separators.
std::wstring StripTrailingSlashes(const std::wstring& path);

std::wstring ToForwardSlashes(const std::wstring& path);

// The path as the system's file calls take it: forward slashes, in the
// locale's narrow encoding.
std::string ToNativePath(const std::wstring& path);

// "\" becomes "/", trailing "/" are removed, then exactly one "/" is
// appended; empty when nothing else remains.
std::wstring NormalizeFolder(const std::wstring& path);

// The path from the file system's root, with forward slashes: a relative one
// is taken from the current folder, and "." and ".." are resolved by name.
// The path as given when the current folder cannot be read.
std::wstring GetFullPath(const std::wstring& path);

}  // namespace file
