#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

namespace fx {

struct EmitterDef;
struct ParticleKind;
class Folder;
class ParticleFile;

// Reads the XML particle file (Fx/FORMAT.md). Strict: an unknown element or
// attribute, a missing required attribute, a number that does not parse or
// lies outside its range, an atlas index the file lacks, or an emitter name
// used twice fails the whole file, with the line in the reason.
class ParticleFileReader {
public:
    static std::unique_ptr<ParticleFile> Read(const void* data, std::size_t size, std::string& error);

private:
    explicit ParticleFileReader(std::string& error) : mError(error) {}

    [[nodiscard]] bool ReadFolder(const tinyxml2::XMLElement* element, Folder& folder);
    [[nodiscard]] bool ReadEmitter(const tinyxml2::XMLElement* element, EmitterDef& def);
    [[nodiscard]] bool ReadKind(const tinyxml2::XMLElement* element, ParticleKind& kind);
    // Fails on an attribute outside the list.
    [[nodiscard]] bool CheckAttributes(const tinyxml2::XMLElement* element, std::initializer_list<const char*> allowed);
    bool Fail(const tinyxml2::XMLElement* element, const std::string& message);

    std::string& mError;
    int mAtlasCount = 0;
    std::set<std::string> mEmitterNames;
};

}  // namespace fx
