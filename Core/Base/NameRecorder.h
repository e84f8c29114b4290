#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace base {

// What a name asked of the data set names.
enum class NameKind {
    File,         // a file, as the file manager was asked for it (with the extension it was found with)
    Picture,      // a layered picture: "data/gui/dialog"
    Entry,        // an entry of a picture; the scope is the picture
    Text,         // a text of the language table; the scope is its section
    Effect,       // a particle effect
    Sound,        // a sound of the sound table
    SceneObject,  // an object looked up in a scene by name; the scope is the scene
};

struct RecordedName {
    NameKind kind;
    std::wstring scope;
    std::wstring name;

    bool operator<(const RecordedName& other) const;
    bool operator==(const RecordedName& other) const;
};

// Every name the game asks the data set for, kept while recording is on, so
// that a test or a run can prove each one is in the data check's table of
// required names: a name missing from the data set often fails quietly (no
// effect, no sound, "???"). The file manager, the language table, the
// pictures, the particle system, scenes and the sound table record; the
// comparison is the tests' business. Debug builds only: in release builds
// nothing is ever recorded.
class NameRecorder {
public:
#ifdef NDEBUG
    static constexpr bool kAvailable = false;
#else
    static constexpr bool kAvailable = true;
#endif

    // Forgets what was recorded and records from now on (debug builds).
    static void Start();
    // Stops recording and hands over what was recorded, sorted, each name
    // once.
    static std::vector<RecordedName> Stop();
    static bool IsRecording() { return kAvailable && sRecording.load(std::memory_order_relaxed); }

    // Keeps the name while recording, unless a Pause lives on this thread.
    static void Record(NameKind kind, const std::wstring& name, const std::wstring& scope = std::wstring()) {
        if (IsRecording()) Add(kind, scope, name);
    }
    // A UTF-8 name.
    static void Record(NameKind kind, const std::string& name) {
        if (IsRecording()) AddNarrow(kind, name);
    }

    // While one lives, this thread records nothing. For reads that follow a
    // name already recorded (a picture's own files) or a name the data set
    // gives itself (a font's pages, a particle file's atlases, a sound's
    // file, a scene's mesh libraries): the data check follows those from the
    // required names.
    class Pause {
    public:
        Pause() { ++sPaused; }
        ~Pause() { --sPaused; }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;
    };

    // One name a line, "kind<TAB>scope<TAB>name" in UTF-8, for runs of the
    // whole program to hand their names to a test; Read gives back what
    // Write wrote. False when the file cannot be written or read.
    [[nodiscard]] static bool Write(const std::vector<RecordedName>& names, const std::string& path);
    [[nodiscard]] static bool Read(const std::string& path, std::vector<RecordedName>& names);

    static const char* KindName(NameKind kind);

private:
    static void Add(NameKind kind, const std::wstring& scope, const std::wstring& name);
    static void AddNarrow(NameKind kind, const std::string& name);

    static inline std::atomic<bool> sRecording{false};
    static inline thread_local int sPaused = 0;
};

}  // namespace base
