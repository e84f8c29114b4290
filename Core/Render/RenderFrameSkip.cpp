#include "Core/Render/Render.h"

#include <algorithm>

#include "Core/Render/Signature.h"

namespace render {

// The renderer's end of a frame: whether it is skipped as unchanged, drawn
// in part or drawn whole, and what is kept of it to compare the next with.

QNResultEnum Render::ExecuteCommands() {
    QNResultEnum result = QN_FAIL;
    if (WriteOperand(mCommands, OPCODE_END)) {
        const uint32_t length = mCommands.GetPosition();
        // The values the replay will read, as they are now.
        for (const auto& [value, bytes] : mReferences) {
            const auto* first = static_cast<const uint8_t*>(value);
            mUploads.insert(mUploads.end(), first, first + bytes);
        }
        std::vector<PixelBox> damage;
        const bool unchanged = IsUnchangedFrame(length);
        // A frame drawn again, whole or in part, is remembered with the
        // signature of what it points to.
        if (!unchanged && mSkipUnchangedFrames) mReferenceSignature = SignReferences();
        const bool partial = !unchanged && FindDamage(damage);
        // A frame whose changes are all hidden draws nothing either.
        if (unchanged || (partial && damage.empty())) {
            ++mSkippedFrames;
            result = QN_OK;
            OnFrameSkipped();
        } else {
            if (partial) {
                result = ReplayPartly(damage);
            } else {
                mCommands.Seek(0, 0);
                result = ReplayCommands(mCommands);
            }
            if (result == QN_OK) {
                ++mReplayedFrames;
                if (partial) ++mPartialFrames;
                RememberFrame(length);
            } else {
                mFullFrameDue = true;
            }
        }
    }
    // A failed frame must not be replayed again with the next one.
    mCommands.Seek(0, 0);
    mUploads.clear();
    mReferences.clear();
    StartMarks();
    return result;
}

uint64_t Render::SignReferences() {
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

void Render::SetSkipUnchangedFrames(bool skip) {
    mSkipUnchangedFrames = skip;
    mFullFrameDue = true;
}

void Render::NoteBufferUpload(const Buffer* buffer, const uint8_t* data, std::size_t bytes) {
    if (!mSkipUnchangedFrames) return;
    // Which buffer, how much, and the bytes themselves.
    const uint64_t head[2] = {static_cast<uint64_t>(reinterpret_cast<uintptr_t>(buffer)), bytes};
    const auto* headBytes = reinterpret_cast<const uint8_t*>(head);
    mUploads.insert(mUploads.end(), headBytes, headBytes + sizeof(head));
    if (data && bytes) mUploads.insert(mUploads.end(), data, data + bytes);
}

void Render::NoteReferencedValue(const void* value, std::size_t bytes) {
    if (mSkipUnchangedFrames && value && bytes) mReferences.emplace_back(value, bytes);
}

bool Render::IsUnchangedFrame(uint32_t length) const {
    return mSkipUnchangedFrames && !mFullFrameDue && mTextureGeneration == mLastTextureGeneration &&
           length == mLastCommands.size() && mUploads == mLastUploads &&
           std::equal(mLastCommands.begin(), mLastCommands.end(), mCommands.GetData());
}

void Render::RememberFrame(uint32_t length) {
    mFullFrameDue = false;
    if (!mSkipUnchangedFrames) return;
    mLastCommands.assign(mCommands.GetData(), mCommands.GetData() + length);
    mLastUploads.swap(mUploads);
    mLastTextureGeneration = mTextureGeneration;
    mLastReferenceSignature = mReferenceSignature;
    mLastTargetSignature = mTargetSignature;
    mDamage.Remember();
}

}  // namespace render
