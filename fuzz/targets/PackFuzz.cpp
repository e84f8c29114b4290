// The pack directory, then every entry it serves, read whole through the
// entry streams and their creators.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Stream.h"
#include "Core/File/Archiver.h"
#include "fuzz/FuzzScratch.h"

// Writes the input as "pack.dat", lists every file and folder, then reads each entry twice,
// through its stream and through a stream creator, requiring both reads to agree.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteScratchFile("pack.dat", data, size);
    file::Archiver archiver(L"data/", L"pack.dat", nullptr);
    std::vector<std::wstring> files;
    std::vector<std::wstring> folders;
    // A nonzero result from either listing is a fault: even a damaged pack that got this far must
    // list.
    if (archiver.EnumerateFilesImpl(L"", L"", L"", files, true, true) ||
        archiver.EnumerateFoldersImpl(L"", L"", L"", folders, true))
        fuzz::PropertyFailed("listing a pack fails");
    // Every header entry must appear in the file listing, one name each.
    if (files.size() != archiver.GetHeader().entries.size()) fuzz::PropertyFailed("a listing misses entries");
    for (const std::wstring& name : files) {
        std::unique_ptr<base::Stream> stream(archiver.OpenStream(name));
        // An entry that does not open is skipped, not counted as a fault.
        if (!stream) continue;
        std::string bytes;
        // Every entry served lies inside the pack, so it reads whole.
        if (base::ReadWhole(*stream, bytes) != QN_OK || bytes.size() > size)
            fuzz::PropertyFailed("an entry reads short or larger than the pack");
        // The creator's stream must give back the same bytes as the entry's own stream.
        std::unique_ptr<base::StreamCreator> creator(archiver.CreateStreamCreator(name));
        base::Stream* created = nullptr;
        if (creator && creator->Create(created) == QN_OK) {
            std::unique_ptr<base::Stream> owned(created);
            std::string again;
            if (base::ReadWhole(*owned, again) != QN_OK || again != bytes)
                fuzz::PropertyFailed("a creator's stream differs from the entry's");
        }
    }
    for (const std::wstring& folder : folders) {
        // Each folder the listing returned must be reported as existing.
        if (!archiver.FolderExistsImpl(folder)) fuzz::PropertyFailed("a listed folder does not exist");
    }
    return 0;
}
