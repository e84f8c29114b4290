/*
 * Turns an XML particle file into a ParticleFile. Read checks the <particles> root and its version
 * and collects the <atlas> elements. ReadFolder then recurses through <folder> and <emitter>
 * elements, and ReadEmitter and ReadKind fill in definitions from attributes. Each element's
 * attributes are first checked against a list of allowed names, and any problem stops the read at
 * once, with Fail recording the line and the message. mEmitterNames spans the whole read, so a
 * repeated emitter name is caught in any folder.
 */
#include "Fx/ParticleFileReader.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "Fx/EmitterDef.h"
#include "Fx/Folder.h"
#include "Fx/ParticleFile.h"
#include "Fx/ParticleKind.h"

namespace fx {

namespace {

using tinyxml2::XMLElement;

// The whitespace-separated words of an attribute.
std::vector<std::string> Words(const char* text) {
    std::vector<std::string> words;
    std::string word;
    for (const char* c = text; *c; ++c) {
        // Runs of spaces, tabs and line breaks separate words without making empty ones; empty
        // text gives no words.
        if (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += *c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Locale-independent and whole-word: "1.5x" and "1,5" are not numbers.
template <class T>
bool ParseNumber(const std::string& word, T& out) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // A value out of the type's range also fails, since from_chars then reports an error.
    return ec == std::errc() && ptr == end;
}

bool ParseColor(const std::string& word, uint32_t& out) {
    // Takes exactly '#' and eight hex digits, which fill a uint32_t.
    if (word.size() != 9 || word[0] != '#') return false;
    const char* begin = word.data() + 1;
    auto [ptr, ec] = std::from_chars(begin, word.data() + word.size(), out, 16);
    return ec == std::errc() && ptr == word.data() + word.size();
}

}  // namespace

std::unique_ptr<ParticleFile> ParticleFileReader::Read(const void* data, std::size_t size, std::string& error) {
    error.clear();
    // Null or empty input is rejected before the XML parser sees it.
    if (!data || size == 0) {
        error = "the particle file is empty";
        return nullptr;
    }
    tinyxml2::XMLDocument document;
    // Parsing takes the size, so the block need not end in a terminating zero.
    if (document.Parse(static_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) {
        error = std::string("malformed XML: ") + document.ErrorStr();
        return nullptr;
    }
    const XMLElement* root = document.RootElement();
    if (!root || std::strcmp(root->Name(), "particles") != 0) {
        error = "the root element is not <particles>";
        return nullptr;
    }

    ParticleFileReader reader(error);
    if (!reader.CheckAttributes(root, {"version", "name"})) return nullptr;
    const char* versionText = root->Attribute("version");
    int version = 0;
    // The version must be the whole integer 1; "1.0" fails, because integer parsing stops at the
    // '.'.
    if (!versionText || !ParseNumber(versionText, version) || version != 1) {
        reader.Fail(root, "version must be 1");
        return nullptr;
    }
    // The name is optional and becomes "" when absent.
    const char* name = root->Attribute("name");

    // Atlases first: the kinds are checked against their count.
    std::vector<StaticAtlas> atlases;
    for (const XMLElement* child = root->FirstChildElement("atlas"); child;
         child = child->NextSiblingElement("atlas")) {
        if (!reader.CheckAttributes(child, {"file"})) return nullptr;
        const char* file = child->Attribute("file");
        if (!file || !*file) {
            reader.Fail(child, "<atlas> needs a file");
            return nullptr;
        }
        atlases.push_back({file});
    }
    // Set before ReadFolder, because ReadEmitter validates each kind against the atlas count.
    reader.mAtlasCount = static_cast<int>(atlases.size());

    auto folder = std::make_unique<Folder>();
    if (!reader.ReadFolder(root, *folder)) return nullptr;
    return std::make_unique<ParticleFile>(name ? name : "", std::move(atlases), std::move(folder));
}

bool ParticleFileReader::ReadFolder(const XMLElement* element, Folder& folder) {
    // Only the root has no parent and an empty name, since named folders must have a name.
    bool isRoot = folder.GetParent() == nullptr && folder.GetName().empty();
    for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* tag = child->Name();
        // <atlas> is skipped only in the root; anywhere else it falls through to "unexpected".
        if (std::strcmp(tag, "atlas") == 0 && isRoot) continue;
        if (std::strcmp(tag, "folder") == 0) {
            if (!CheckAttributes(child, {"name"})) return false;
            const char* name = child->Attribute("name");
            // ".." is refused because SetCurrentFolder reads it as the parent.
            if (!name || !*name || std::strcmp(name, "..") == 0) return Fail(child, "<folder> needs a name");
            Folder* sub = folder.AddFolder(name);
            // AddFolder returns null for a name its siblings already use.
            if (!sub) return Fail(child, std::string("folder \"") + name + "\" appears twice");
            if (!ReadFolder(child, *sub)) return false;
        } else if (std::strcmp(tag, "emitter") == 0) {
            auto def = std::make_shared<EmitterDef>();
            if (!ReadEmitter(child, *def)) return false;
            // The definition is fully read and validated before the duplicate check against every
            // name seen so far.
            if (!mEmitterNames.insert(def->name).second)
                return Fail(child, "emitter \"" + def->name + "\" appears twice");
            folder.AddEmitter(std::move(def));
        } else {
            return Fail(child, std::string("unexpected <") + tag + ">");
        }
    }
    return true;
}

bool ParticleFileReader::ReadEmitter(const XMLElement* element, EmitterDef& def) {
    if (!CheckAttributes(element, {"name", "duration", "preroll", "loop", "update_ms", "seed"})) return false;
    const char* name = element->Attribute("name");
    if (!name || !*name) return Fail(element, "<emitter> needs a name");
    def.name = name;
    const char* duration = element->Attribute("duration");
    // Only the name and the duration are required; the other attributes keep the definition's
    // defaults.
    if (!duration) return Fail(element, "emitter \"" + def.name + "\" needs a duration");
    if (!ParseNumber(duration, def.duration)) return Fail(element, "bad duration");
    if (const char* text = element->Attribute("preroll")) {
        if (!ParseNumber(text, def.preroll)) return Fail(element, "bad preroll");
    }
    if (const char* text = element->Attribute("loop")) {
        if (std::strcmp(text, "loop") == 0)
            def.loop = true;
        else if (std::strcmp(text, "once") == 0)
            def.loop = false;
        else
            return Fail(element, "loop must be once or loop");
    }
    if (const char* text = element->Attribute("update_ms")) {
        if (!ParseNumber(text, def.updateMs)) return Fail(element, "bad update_ms");
    }
    if (const char* text = element->Attribute("seed")) {
        if (!ParseNumber(text, def.seed)) return Fail(element, "bad seed");
    }
    for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), "kind") != 0)
            return Fail(child, std::string("unexpected <") + child->Name() + ">");
        ParticleKind kind;
        if (!ReadKind(child, kind)) return false;
        def.kinds.push_back(kind);
    }
    // Validated after the kinds are added, so kind errors come out with the emitter's name and the
    // kind's index.
    std::string invalid = def.Validate(mAtlasCount);
    if (!invalid.empty()) return Fail(element, invalid);
    return true;
}

bool ParticleFileReader::ReadKind(const XMLElement* element, ParticleKind& kind) {
    if (!CheckAttributes(element,
                         {"atlas", "intense", "frame", "rate", "burst", "max", "life", "speed", "angle", "spread",
                          "gravity", "size", "scale", "rotation", "spin", "color", "fade_in", "fade_out", "shape"}))
        return false;

    // Each numeric attribute: its words, at least `least` and at most
    // `most` of them; a second value left out repeats the first.
    auto floats = [&](const char* attribute, float* out, std::size_t least, std::size_t most) {
        // A missing attribute leaves out untouched, keeping the kind's default.
        const char* text = element->Attribute(attribute);
        if (!text) return true;
        std::vector<std::string> words = Words(text);
        if (words.size() < least || words.size() > most)
            return Fail(element, std::string("wrong number of values in ") + attribute);
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (!ParseNumber(words[i], out[i])) return Fail(element, std::string("bad number in ") + attribute);
        }
        // For two-slot attributes a single value fills both slots: size="8" gives 8 8.
        if (words.size() == 1 && most == 2) out[1] = out[0];
        return true;
    };
    auto integer = [&](const char* attribute, int& out) {
        const char* text = element->Attribute(attribute);
        if (!text) return true;
        if (!ParseNumber(std::string(text), out)) return Fail(element, std::string("bad number in ") + attribute);
        return true;
    };
    auto range = [&](const char* attribute, FloatRange& out) {
        // Seeded with the current range, so an absent attribute writes the same values back.
        float values[2] = {out.min, out.max};
        if (!floats(attribute, values, 1, 2)) return false;
        out = {values[0], values[1]};
        return true;
    };

    // life is the only attribute a kind must have.
    if (!element->Attribute("life")) return Fail(element, "<kind> needs a life");
    int intense = 0;
    if (!integer("atlas", kind.atlas) || !integer("intense", intense) || !floats("frame", kind.frame, 4, 4) ||
        !floats("rate", &kind.rate, 1, 1) || !integer("burst", kind.burst) || !integer("max", kind.max) ||
        !range("life", kind.life) || !range("speed", kind.speed) || !floats("angle", &kind.angle, 1, 1) ||
        !floats("spread", &kind.spread, 1, 1) || !floats("gravity", kind.gravity, 2, 2) ||
        !floats("size", kind.size, 1, 2) || !range("scale", kind.scale) || !range("rotation", kind.rotation) ||
        !range("spin", kind.spin) || !floats("fade_in", &kind.fadeIn, 1, 1) || !floats("fade_out", &kind.fadeOut, 1, 1))
        return false;
    // intense is read as an integer and accepted only as 0 or 1.
    if (intense != 0 && intense != 1) return Fail(element, "intense must be 0 or 1");
    kind.intense = intense == 1;

    if (const char* text = element->Attribute("color")) {
        std::vector<std::string> words = Words(text);
        if (words.empty() || words.size() > 2) return Fail(element, "wrong number of values in color");
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (!ParseColor(words[i], kind.color[i])) return Fail(element, "colours are written #AARRGGBB");
        }
        // One colour serves as both the start and the end, so the colour stays fixed.
        if (words.size() == 1) kind.color[1] = kind.color[0];
    }

    if (const char* text = element->Attribute("shape")) {
        std::vector<std::string> words = Words(text);
        std::size_t sizes = 0;
        // The first word picks the shape and the number of sizes that must follow: point 0, circle
        // 1, rect 2.
        if (!words.empty() && words[0] == "point") {
            kind.shape = SpawnShape::Point;
        } else if (!words.empty() && words[0] == "circle") {
            kind.shape = SpawnShape::Circle;
            sizes = 1;
        } else if (!words.empty() && words[0] == "rect") {
            kind.shape = SpawnShape::Rect;
            sizes = 2;
        } else {
            return Fail(element, "shape must be point, circle r or rect w h");
        }
        // The count must be exact: "circle" alone or "point 3" is rejected.
        if (words.size() != sizes + 1) return Fail(element, "wrong number of values in shape");
        for (std::size_t i = 0; i < sizes; ++i) {
            if (!ParseNumber(words[i + 1], kind.shapeSize[i])) return Fail(element, "bad number in shape");
        }
    }
    return true;
}

bool ParticleFileReader::CheckAttributes(const XMLElement* element, std::initializer_list<const char*> allowed) {
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        bool known = false;
        // Each attribute name is matched against every allowed name.
        for (const char* name : allowed) known = known || std::strcmp(a->Name(), name) == 0;
        if (!known) return Fail(element, std::string("unknown attribute ") + a->Name());
    }
    return true;
}

bool ParticleFileReader::Fail(const XMLElement* element, const std::string& message) {
    // Prefixes the element's line number and returns false, so callers can end with `return
    // Fail(...)`.
    mError = "line " + std::to_string(element->GetLineNum()) + ": " + message;
    return false;
}

}  // namespace fx
