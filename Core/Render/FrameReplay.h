#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Render/FrameDamage.h"

namespace base {
class Stream;
}

namespace render {

class Render;

// Performs a recorded frame through a renderer's device operations: whole,
// or once per damage box, each pass drawing only the draws and clears that
// reach its box.
class FrameReplay {
public:
    // The commands from the stream's position up to the end command: the
    // first failing Do operation or a short operand ends it with a nonzero
    // result. Reserved and unknown opcodes are skipped.
    QNResultEnum Replay(Render& render, base::Stream& stream);
    // The frame from the stream's start once per box, each pass held to its
    // box by the device's damage clip and passing over the marks (the
    // stream's draws and clears, in order) outside it. Draws on targets run
    // in the first pass only, as a whole frame would draw them; the present
    // waits for the last pass.
    QNResultEnum ReplayPartly(Render& render, base::Stream& stream, const std::vector<FrameDamage::StreamMark>& marks,
                              const std::vector<PixelBox>& boxes);

    // While a partial frame replays, its boxes; null while a whole frame
    // replays.
    const std::vector<PixelBox>* GetBoxes() const { return mBoxes; }
    // The boxes the last partial frame was drawn in.
    const std::vector<PixelBox>& GetLastBoxes() const { return mLastBoxes; }

private:
    QNResultEnum ReplayOne(Render& render, uint32_t opcode, base::Stream& stream, bool& ended);
    // During a partial frame, whether the next draw or clear of the stream
    // is replayed in this pass.
    bool ReplaysNextMark();

    // While a partial frame replays: its boxes and marks, the box of this
    // pass, whether draws on targets are left out (they were drawn in the
    // first pass), whether the present is held for the last pass, and the
    // next mark.
    const std::vector<PixelBox>* mBoxes = nullptr;
    const std::vector<FrameDamage::StreamMark>* mMarks = nullptr;
    const PixelBox* mBox = nullptr;
    bool mSkipsTargets = false;
    bool mHoldsPresent = false;
    std::size_t mNextMark = 0;
    std::vector<PixelBox> mLastBoxes;
};

}  // namespace render
