#include "Core/Render/FrameSkip.h"

#include <algorithm>

#include "Core/Render/Signature.h"

namespace render {

void FrameSkip::SetEnabled(bool enabled) {
    mEnabled = enabled;
    mFullFrameDue = true;
}

void FrameSkip::NoteBufferUpload(const Buffer* buffer, const uint8_t* data, std::size_t bytes) {
    if (!mEnabled) return;
    // Which buffer, how much, and the bytes themselves.
    const uint64_t head[2] = {static_cast<uint64_t>(reinterpret_cast<uintptr_t>(buffer)), bytes};
    const auto* headBytes = reinterpret_cast<const uint8_t*>(head);
    mUploads.insert(mUploads.end(), headBytes, headBytes + sizeof(head));
    if (data && bytes) mUploads.insert(mUploads.end(), data, data + bytes);
}

void FrameSkip::NoteReferencedValue(const void* value, std::size_t bytes) {
    if (mEnabled && value && bytes) mReferences.emplace_back(value, bytes);
}

void FrameSkip::DropFrame() {
    mFullFrameDue = true;
    mReferences.clear();
}

FrameSkip::Verdict FrameSkip::Judge(const uint8_t* commands, uint32_t length, const Render& render, FrameDamage& damage,
                                    std::vector<PixelBox>& boxes) {
    // The values the replay will read, as they are now.
    for (const auto& [value, bytes] : mReferences) {
        const auto* first = static_cast<const uint8_t*>(value);
        mUploads.insert(mUploads.end(), first, first + bytes);
    }
    const bool unchanged = IsUnchanged(commands, length);
    // A frame drawn again, whole or in part, is remembered with the
    // signature of what it points to.
    if (!unchanged && mEnabled) mReferenceSignature = SignReferences();
    // Only its draws may differ for a frame to be drawn in part: the
    // textures and the values its shaders point to are not in the marks.
    const bool partial = !unchanged && ComparesWithLast() && mReferenceSignature == mLastReferenceSignature &&
                         damage.FindDamage(render, boxes);
    // A frame whose changes are all hidden draws nothing either.
    if (unchanged || (partial && boxes.empty())) {
        ++mSkippedFrames;
        return Verdict::Skip;
    }
    return partial ? Verdict::Partial : Verdict::Whole;
}

void FrameSkip::Replayed(const uint8_t* commands, uint32_t length, bool partial, FrameDamage& damage) {
    ++mReplayedFrames;
    if (partial) ++mPartialFrames;
    mFullFrameDue = false;
    if (!mEnabled) return;
    mLastCommands.assign(commands, commands + length);
    mLastUploads.swap(mUploads);
    mLastTextureGeneration = mTextureGeneration;
    mLastReferenceSignature = mReferenceSignature;
    damage.Remember();
}

void FrameSkip::EndFrame() {
    mUploads.clear();
    mReferences.clear();
}

namespace {

bool gShortcuts = true;

}  // namespace

void FrameSkip::SetShortcuts(bool on) { gShortcuts = on; }

bool FrameSkip::AreShortcutsOn() { return gShortcuts; }

bool FrameSkip::ComparesWithLast() const {
    return mEnabled && gShortcuts && !mFullFrameDue && mTextureGeneration == mLastTextureGeneration;
}

bool FrameSkip::IsUnchanged(const uint8_t* commands, uint32_t length) const {
    return ComparesWithLast() && length == mLastCommands.size() && mUploads == mLastUploads &&
           std::equal(mLastCommands.begin(), mLastCommands.end(), commands);
}

uint64_t FrameSkip::SignReferences() {
    // Each value once whatever the order it was written in: the draws' own
    // signatures hold which one they use.
    std::sort(mReferences.begin(), mReferences.end());
    mReferences.erase(std::unique(mReferences.begin(), mReferences.end()), mReferences.end());
    Signature references;
    for (const auto& [value, bytes] : mReferences) {
        references.Value(value);
        references.Bytes(value, bytes);
    }
    return references.Get();
}

}  // namespace render
