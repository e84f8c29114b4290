/*
 * Collects atlases and a tree of folders and emitters, then prints them as one XML particle file.
 * AddAtlas and AddEmitter fill the lists that ToString prints, and BeginFolder and EndFolder move
 * mCurrent, the folder that AddEmitter and BeginFolder add to. Emitters are checked when they are
 * added, against the atlases added so far and against every emitter name already taken anywhere in
 * the file. So atlases must come before the emitters that use them. ToString writes the atlases
 * first, then walks the folder tree depth first in insertion order.
 */
#include "Fx/ParticleFileWriter.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>

namespace fx {

namespace {

// std::to_chars without a format gives the shortest text that reads back to the same float, e.g.
// 0.1f becomes "0.1" and 16.0f becomes "16". If the conversion reports an error, "0" is written
// instead.
std::string Number(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Space-separated, with no leading or trailing space: {0, 0, 1, 1} gives "0 0 1 1".
std::string Numbers(std::initializer_list<float> values) {
    std::string text;
    for (float value : values) {
        if (!text.empty()) text += ' ';
        text += Number(value);
    }
    return text;
}

// A range of equal ends is written as one value.
std::string Range(const FloatRange& range) {
    // {2, 2} gives "2"; {1, 3} gives "1 3".
    return range.min == range.max ? Number(range.min) : Numbers({range.min, range.max});
}

std::string Color(uint32_t color) {
    char buffer[16];
    // Always eight upper-case hex digits after '#', zero-padded: 0x00FF0000 gives "#00FF0000".
    std::snprintf(buffer, sizeof(buffer), "#%08X", static_cast<unsigned>(color));
    return buffer;
}

// atlas, frame, max, life, speed, angle, spread, size and color are always written. rate, burst,
// gravity, fade_in, fade_out and intense are left out when zero or false. scale, rotation and spin
// are left out when they equal a default-constructed kind's values, so the reader must fall back
// to those same defaults.
void WriteKind(tinyxml2::XMLPrinter& out, const ParticleKind& kind) {
    const ParticleKind defaults;
    out.OpenElement("kind");
    out.PushAttribute("atlas", kind.atlas);
    if (kind.intense) out.PushAttribute("intense", 1);
    out.PushAttribute("frame", Numbers({kind.frame[0], kind.frame[1], kind.frame[2], kind.frame[3]}).c_str());
    if (kind.rate != 0.0f) out.PushAttribute("rate", Number(kind.rate).c_str());
    if (kind.burst != 0) out.PushAttribute("burst", kind.burst);
    out.PushAttribute("max", kind.max);
    out.PushAttribute("life", Range(kind.life).c_str());
    out.PushAttribute("speed", Range(kind.speed).c_str());
    out.PushAttribute("angle", Number(kind.angle).c_str());
    out.PushAttribute("spread", Number(kind.spread).c_str());
    if (kind.gravity[0] != 0.0f || kind.gravity[1] != 0.0f)
        out.PushAttribute("gravity", Numbers({kind.gravity[0], kind.gravity[1]}).c_str());
    out.PushAttribute("size", Numbers({kind.size[0], kind.size[1]}).c_str());
    if (!(kind.scale == defaults.scale)) out.PushAttribute("scale", Range(kind.scale).c_str());
    if (!(kind.rotation == defaults.rotation)) out.PushAttribute("rotation", Range(kind.rotation).c_str());
    if (!(kind.spin == defaults.spin)) out.PushAttribute("spin", Range(kind.spin).c_str());
    out.PushAttribute("color", (Color(kind.color[0]) + " " + Color(kind.color[1])).c_str());
    if (kind.fadeIn != 0.0f) out.PushAttribute("fade_in", Number(kind.fadeIn).c_str());
    if (kind.fadeOut != 0.0f) out.PushAttribute("fade_out", Number(kind.fadeOut).c_str());
    // A Point shape writes no shape attribute. A circle writes only its radius (shapeSize[0]); a
    // rect writes width and height.
    switch (kind.shape) {
        case SpawnShape::Point:
            break;
        case SpawnShape::Circle:
            out.PushAttribute("shape", ("circle " + Number(kind.shapeSize[0])).c_str());
            break;
        case SpawnShape::Rect:
            out.PushAttribute("shape", ("rect " + Numbers({kind.shapeSize[0], kind.shapeSize[1]})).c_str());
            break;
    }
    out.CloseElement();
}

void WriteEmitter(tinyxml2::XMLPrinter& out, const EmitterDef& def) {
    out.OpenElement("emitter");
    out.PushAttribute("name", def.name.c_str());
    out.PushAttribute("duration", Number(def.duration).c_str());
    // loop is written as the word "loop" or "once", never as a number.
    if (def.preroll != 0.0f) out.PushAttribute("preroll", Number(def.preroll).c_str());
    out.PushAttribute("loop", def.loop ? "loop" : "once");
    out.PushAttribute("update_ms", def.updateMs);
    out.PushAttribute("seed", def.seed);
    for (const ParticleKind& kind : def.kinds) WriteKind(out, kind);
    out.CloseElement();
}

// Emitter entries hold an index into the folder's emitters and folder entries an index into its
// child folders. Each child folder becomes a nested "folder" element, written by recursion.
void WriteFolder(tinyxml2::XMLPrinter& out, const Folder& folder) {
    for (const Folder::Entry& entry : folder.GetEntries()) {
        if (entry.emitter) {
            WriteEmitter(out, *folder.GetEmitter(entry.index));
        } else {
            out.OpenElement("folder");
            out.PushAttribute("name", entry.name.c_str());
            WriteFolder(out, folder.GetFolder(entry.index));
            out.CloseElement();
        }
    }
}

}  // namespace

// Writing starts at the root folder, which has no parent.
ParticleFileWriter::ParticleFileWriter() : mRoot(std::make_unique<Folder>()), mCurrent(mRoot.get()) {}

// The index is the atlas's position in the list. The same file added twice gets two indices. The
// first atlas added is 0.
int ParticleFileWriter::AddAtlas(const std::string& file) {
    mAtlases.push_back(file);
    return static_cast<int>(mAtlases.size()) - 1;
}

bool ParticleFileWriter::BeginFolder(const std::string& name) {
    // On any failure mCurrent stays where it was.
    if (name.empty() || name == "..") return false;
    Folder* child = mCurrent->AddFolder(name);
    if (!child) return false;
    mCurrent = child;
    return true;
}

bool ParticleFileWriter::EndFolder() {
    // Only the root has no parent, so this is where EndFolder stops.
    if (!mCurrent->GetParent()) return false;
    mCurrent = mCurrent->GetParent();
    return true;
}

bool ParticleFileWriter::AddEmitter(const EmitterDef& def, std::string* error) {
    // Validate runs with only the atlases added so far. A definition using atlas 1 fails while
    // only one atlas exists. The name check is a linear search over every emitter in the file, not
    // just the current folder.
    std::string reason = def.Validate(static_cast<int>(mAtlases.size()));
    if (reason.empty() && std::find(mEmitterNames.begin(), mEmitterNames.end(), def.name) != mEmitterNames.end())
        reason = "emitter \"" + def.name + "\" appears twice";
    // error is only written when the caller passed one, and nothing is added on failure.
    if (!reason.empty()) {
        if (error) *error = reason;
        return false;
    }
    mEmitterNames.push_back(def.name);
    // The folder keeps its own shared copy of the definition, so later changes to def do not reach
    // the file.
    mCurrent->AddEmitter(std::make_shared<EmitterDef>(def));
    return true;
}

std::string ParticleFileWriter::ToString() const {
    tinyxml2::XMLPrinter out;
    // No byte order mark, but with the XML declaration.
    out.PushHeader(false, true);
    out.OpenElement("particles");
    out.PushAttribute("version", 1);
    if (!mName.empty()) out.PushAttribute("name", mName.c_str());
    for (const std::string& atlas : mAtlases) {
        out.OpenElement("atlas");
        out.PushAttribute("file", atlas.c_str());
        out.CloseElement();
    }
    WriteFolder(out, *mRoot);
    out.CloseElement();
    return out.CStr();
}

// Binary mode keeps the text byte for byte, with no newline translation. trunc replaces any older,
// longer file. The result reflects whether the write and flush succeeded.
bool ParticleFileWriter::Save(const std::string& path) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    std::string text = ToString();
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(file.flush());
}

}  // namespace fx
