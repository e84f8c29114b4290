#pragma once

#include <ostream>

#include "Core/Base/NameRecorder.h"
#include "Core/Base/Strings.h"

namespace base {

// Recorded names in test failures as "text GUI/Pause", not as bytes.
inline void PrintTo(const RecordedName& name, std::ostream* out) {
    *out << NameRecorder::KindName(name.kind) << ' ';
    if (!name.scope.empty()) *out << ToNarrow(name.scope, ENCODING_UTF8) << '/';
    *out << ToNarrow(name.name, ENCODING_UTF8);
}

}  // namespace base
