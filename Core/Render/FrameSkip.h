#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Core/Render/FrameDamage.h"

namespace render {

class Buffer;
class Render;

// Whether a recorded frame needs drawing: skipped when it would draw exactly
// what the last replayed frame drew, drawn only where it differs when the
// frame damage can tell, drawn whole otherwise. A frame is unchanged when
// its recorded commands, the bytes uploaded to buffers since the last frame
// and the textures (none made, written or destroyed since) all equal the
// last replayed frame's. The stream holds pointers and draw ranges, not
// vertices, so the uploads are what tell a moved sprite. Off until turned
// on (the game does); benchmarks that measure a frame's cost leave it off.
class FrameSkip {
public:
    enum class Verdict { Skip, Partial, Whole };

    // For tests that compare the game's frames with plain drawing: off, no
    // frame in the process is skipped or drawn in part, and no group of
    // layers is drawn into a picture (layer::CachedLayer asks). On by
    // default.
    static void SetShortcuts(bool on);
    static bool AreShortcutsOn();

    // Either way the next frame is drawn whole.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return mEnabled; }
    // The next frame is replayed and presented whatever it holds.
    void ForceFullFrame() { mFullFrameDue = true; }

    // What the frame being recorded is made of besides its commands.
    void NoteBufferUpload(const Buffer* buffer, const uint8_t* data, std::size_t bytes);
    void NoteReferencedValue(const void* value, std::size_t bytes);
    void NoteTextureChange() { ++mTextureGeneration; }
    // The recording was dropped or the device started again: the values
    // noted for it go, and the next frame is drawn whole.
    void DropFrame();

    // The frame recorded in commands (length bytes, its end command
    // included): skipped, drawn only inside the damage boxes (filled in from
    // the render's marks), or drawn whole.
    Verdict Judge(const uint8_t* commands, uint32_t length, const Render& render, FrameDamage& damage,
                  std::vector<PixelBox>& boxes);
    // The frame judged last was replayed, in part or whole: the next one is
    // compared with it.
    void Replayed(const uint8_t* commands, uint32_t length, bool partial, FrameDamage& damage);
    // Ends the frame, replayed or not: what was noted for it goes.
    void EndFrame();

    uint64_t GetSkippedFrameCount() const { return mSkippedFrames; }
    uint64_t GetReplayedFrameCount() const { return mReplayedFrames; }
    uint64_t GetPartialFrameCount() const { return mPartialFrames; }

private:
    // Whether this frame may be told from the last one replayed by its
    // commands alone: on, nothing forces it whole, and no texture changed.
    bool ComparesWithLast() const;
    bool IsUnchanged(const uint8_t* commands, uint32_t length) const;
    // The values the frame's shader constants point to, as one signature.
    uint64_t SignReferences();

    bool mEnabled = false;
    bool mFullFrameDue = true;
    uint64_t mSkippedFrames = 0;
    uint64_t mReplayedFrames = 0;
    uint64_t mPartialFrames = 0;
    uint64_t mTextureGeneration = 0;
    uint64_t mLastTextureGeneration = 0;
    // Uploads and referenced values, as bytes.
    std::vector<uint8_t> mUploads;
    std::vector<uint8_t> mLastUploads;
    std::vector<std::pair<const void*, std::size_t>> mReferences;
    std::vector<uint8_t> mLastCommands;
    // The values the frame's shader constants point to.
    uint64_t mReferenceSignature = 0;
    uint64_t mLastReferenceSignature = 0;
};

}  // namespace render
