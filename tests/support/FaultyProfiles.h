#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "Core/Base/FileStream.h"
#include "Core/Base/Strings.h"
#include "Core/File/Profiles.h"
#include "support/TempFolder.h"

namespace support {

// Writes half of what it is given, as a full disk would.
class HalfWriteStream : public base::FileStream {
public:
    uint32_t Write(const void* data, uint32_t count) override { return base::FileStream::Write(data, count / 2); }
};

// A profiles store that counts its saves and, when asked, fails them: the
// save file cannot be created, or only half of it is written, or another
// file (the player's own, kSwappedIn) takes the save file's name once it is
// made and then half of it is written. The fault starts once faultAfter
// saves have been written.
class FaultyProfiles : public file::Profiles {
public:
    using file::Profiles::Profiles;

    enum class Fault { None, NoFile, HalfWrite, SwappedThenHalfWrite };
    static constexpr const char* kSwappedIn = "the player's own";
    Fault fault = Fault::None;
    int faultAfter = 0;
    // Every save that reached the file stage, failed ones included.
    int saves = 0;

protected:
    base::FileStream* CreateSaveStream(const std::wstring& path) override {
        ++saves;
        if (fault == Fault::None || saves <= faultAfter) return file::Profiles::CreateSaveStream(path);
        if (fault == Fault::NoFile) return nullptr;
        auto* stream = new HalfWriteStream();
        if (stream->GetHandle().Open(path, file::FileHandlePosix::kWrite, file::FileHandlePosix::kReplaceFile)) {
            delete stream;
            return nullptr;
        }
        if (fault == Fault::SwappedThenHalfWrite) {
            const std::string native = base::ToNarrow(path, base::ENCODING_UTF8);
            WriteFileBytes(native + ".swap", kSwappedIn);
            std::filesystem::rename(native + ".swap", native);
        }
        return stream;
    }
};

}  // namespace support
