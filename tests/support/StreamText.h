#pragma once

#include <string>

#include "Core/Base/Stream.h"

namespace support {

// Everything a stream holds, from its start, as bytes.
inline std::string ReadAll(base::Stream& stream) {
    std::string out(stream.GetSize(), '\0');
    stream.Seek(0, 0);
    out.resize(stream.Read(out.data(), static_cast<uint32_t>(out.size())));
    return out;
}

inline std::string ReadAll(base::Stream* stream) { return ReadAll(*stream); }

}  // namespace support
