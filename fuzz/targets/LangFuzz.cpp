// The language file, loaded as the game loads it, then looked up.
#include <cstddef>
#include <cstdint>

#include "Core/Lang/Lang.h"
#include "fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteScratchFile("data/en_lang.xml", data, size);
    lang::Lang* table = lang::Lang::Instance();
    table->Load(L"data/en_lang.xml");
    for (const wchar_t* section : {L"Window", L"GUI", L""}) {
        for (const wchar_t* key : {L"Caption", L"a", L""}) table->GetString(section, key);
    }
    table->Unload();
    return 0;
}
