#pragma once

#include <string>
#include <vector>

#include "Core/Base/NameRecorder.h"
#include "tools/datacheck/RequiredData.h"

namespace tools {

// The names a run of the game asked for (base::NameRecorder) that the table
// of required data lacks, one line each ("effect 'sparks' is not in the
// required data"): the data check does not prove those exist. Pictures in
// ownPictures, with their entries and files, are a test's own and pass.
//
// A file passes when the table names it as a font (with ".fnt"), an image
// (with or without its extension), a scene, the particle file (with or
// without ".ptc"), the language file, the logo list or one of its plain
// files, or when it lies in a picture that passes.
std::vector<std::string> NamesNotRequired(const std::vector<base::RecordedName>& names, const RequiredData& required,
                                          const std::vector<std::wstring>& ownPictures = {});

}  // namespace tools
