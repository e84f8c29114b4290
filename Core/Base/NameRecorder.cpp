/*
 * Keeps the names the game asks for in one process-wide set while recording is on, and saves or
 * loads such lists as tab-separated UTF-8 lines. Start clears the set and sets the flag, the
 * Record calls reach Add or AddNarrow, and Stop clears the flag and empties the set into a vector.
 * A mutex guards the set, while the pause count is kept per thread.
 */
#include "Core/Base/NameRecorder.h"

#include <fstream>
#include <mutex>
#include <set>
#include <tuple>

#include "Core/Base/Strings.h"

namespace base {

namespace {

// Loaders need not run on the main thread; a lock keeps the set whole.
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

// Ordered by RecordedName's operator<, kind first, then scope, then name, so a repeated name is
// kept once and Stop's vector comes out sorted.
std::set<RecordedName>& Names() {
    static std::set<RecordedName> names;
    return names;
}

// Read maps a line's kind text back through this list, so a kind missing here could be written but
// never read.
constexpr NameKind kKinds[] = {NameKind::File,   NameKind::Picture, NameKind::Entry,      NameKind::Text,
                               NameKind::Effect, NameKind::Sound,   NameKind::SceneObject};

}  // namespace

bool RecordedName::operator<(const RecordedName& other) const {
    return std::tie(kind, scope, name) < std::tie(other.kind, other.scope, other.name);
}

bool RecordedName::operator==(const RecordedName& other) const {
    return kind == other.kind && scope == other.scope && name == other.name;
}

void NameRecorder::Start() {
    // In release builds the set is left untouched and recording stays off.
    if (!kAvailable) return;
    std::lock_guard<std::mutex> guard(Lock());
    Names().clear();
    sRecording = true;
}

std::vector<RecordedName> NameRecorder::Stop() {
    std::lock_guard<std::mutex> guard(Lock());
    sRecording = false;
    std::vector<RecordedName> names(Names().begin(), Names().end());
    Names().clear();
    return names;
}

void NameRecorder::Add(NameKind kind, const std::wstring& scope, const std::wstring& name) {
    if (sPaused > 0) return;
    std::lock_guard<std::mutex> guard(Lock());
    // The flag is read again under the lock, so a name that passed IsRecording just before Stop
    // cannot enter the set after Stop emptied it.
    if (sRecording) Names().insert(RecordedName{kind, scope, name});
}

void NameRecorder::AddNarrow(NameKind kind, const std::string& name) {
    if (sPaused > 0) return;
    Add(kind, std::wstring(), ToWide(name, ENCODING_UTF8));
}

const char* NameRecorder::KindName(NameKind kind) {
    switch (kind) {
        case NameKind::File:
            return "file";
        case NameKind::Picture:
            return "picture";
        case NameKind::Entry:
            return "entry";
        case NameKind::Text:
            return "text";
        case NameKind::Effect:
            return "effect";
        case NameKind::Sound:
            return "sound";
        case NameKind::SceneObject:
            return "scene-object";
    }
    return "?";
}

bool NameRecorder::Write(const std::vector<RecordedName>& names, const std::string& path) {
    // Truncates earlier content; if the file cannot be opened the stream is failed, every write is
    // skipped and false results.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const RecordedName& name : names) {
        file << KindName(name.kind) << '\t' << ToNarrow(name.scope, ENCODING_UTF8) << '\t'
             << ToNarrow(name.name, ENCODING_UTF8) << '\n';
    }
    file.close();
    return static_cast<bool>(file);
}

bool NameRecorder::Read(const std::string& path, std::vector<RecordedName>& names) {
    names.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        const std::string::size_type first = line.find('\t');
        // The scope lies between the first two tabs and the name is the rest of the line, later
        // tabs included; a line with fewer than two tabs fails the read.
        const std::string::size_type second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos) return false;
        const std::string kind = line.substr(0, first);
        bool known = false;
        for (NameKind candidate : kKinds) {
            if (kind != KindName(candidate)) continue;
            names.push_back({candidate, ToWide(line.substr(first + 1, second - first - 1), ENCODING_UTF8),
                             ToWide(line.substr(second + 1), ENCODING_UTF8)});
            known = true;
        }
        // names keeps the lines read before the failing one.
        if (!known) return false;
    }
    return true;
}

}  // namespace base
