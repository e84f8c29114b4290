#pragma once

namespace psd {

// The reader's results: 0 for success, a negative code naming the failure.
// The values are those the document format's tools report, so a log line
// can be matched against them.
enum class [[nodiscard]] Status : int {
    Ok = 0,
    NoResult = -1,      // no place for the result
    CannotOpen = -2,    // no path, or the file cannot be opened
    OutOfMemory = -4,
    ShortData = -5,     // empty file, short header, or data that runs past its section
    TooLarge = -6,      // a size beyond the format's limits or beyond what the stored data can hold
    BadDepth = -18,
    BadMode = -19,
    BadCompression = -20,
    BadInflate = -101,
    NotPsd = -200,
    BadVersion = -201,
    BadResourceSignature = -400,
    BadThumbnail = -401,
    BadLayerSignature = -500,
    BadBlockSignature = -528,
    BadDividerSignature = -529,
};

inline int StatusCode(Status status) { return static_cast<int>(status); }

}  // namespace psd
