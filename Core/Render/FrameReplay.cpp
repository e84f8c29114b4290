/*
 * Plays a recorded command stream through a renderer's Do operations, either whole or once per
 * damage box. ReplayPartly sets the state for each pass (its box, whether draws on targets are
 * left out, whether the present waits, the mark cursor), clips the device to the box, rewinds the
 * stream and calls Replay. Replay reads opcodes until the end command and hands each one to
 * ReplayOne. ReplayOne reads all of a command's operands before ReplaysNextMark decides whether a
 * draw or clear runs, so the stream stays in step when one is passed over. The pass state is
 * cleared after the loop, so a later Replay runs whole.
 */
#include "Core/Render/FrameReplay.h"

#include "Core/Base/Log.h"
#include "Core/Render/Render.h"
#include "Core/Render/ShaderImpl.h"

namespace render {

QNResultEnum FrameReplay::ReplayPartly(Render& render, base::Stream& stream,
                                       const std::vector<FrameDamage::StreamMark>& marks,
                                       const std::vector<PixelBox>& boxes) {
    QNResultEnum result = QN_OK;
    mBoxes = &boxes;
    mMarks = &marks;
    // The first failing pass ends the loop, and the boxes after it are not drawn. An empty list
    // runs no pass and returns QN_OK.
    for (std::size_t i = 0; i < boxes.size() && result == QN_OK; ++i) {
        mBox = &boxes[i];
        // Targets are drawn once, in the first pass, as a whole frame would.
        mSkipsTargets = i > 0;
        // With 3 boxes, passes 0 and 1 hold the present and pass 2 presents, so the frame is
        // presented once.
        mHoldsPresent = i + 1 < boxes.size();
        // Each pass reads the stream from its start, so it walks the marks from the first one too.
        mNextMark = 0;
        render.SetDamageClip(mBox);
        stream.Seek(0, 0);
        result = Replay(render, stream);
    }
    // Cleared so that a later whole Replay sees a null mBox, and ReplaysNextMark replays every
    // draw and clear.
    render.SetDamageClip(nullptr);
    mBox = nullptr;
    mBoxes = nullptr;
    mMarks = nullptr;
    mSkipsTargets = false;
    mHoldsPresent = false;
    // Only a partial frame whose every pass succeeded replaces the last boxes.
    if (result == QN_OK) mLastBoxes = boxes;
    return result;
}

QNResultEnum FrameReplay::Replay(Render& render, base::Stream& stream) {
    for (;;) {
        uint32_t opcode = 0;
        if (!ReadOperand(stream, opcode)) {
            QN_LOG_ERROR(L"Render: the frame's commands end without an end command\n");
            return QN_FAIL;
        }
        bool ended = false;
        // Any nonzero result from a command stops the replay and is returned as it is.
        if (QNResultEnum r = ReplayOne(render, opcode, stream, ended)) return r;
        if (ended) return QN_OK;
    }
}

bool FrameReplay::ReplaysNextMark() {
    // A whole frame replays every draw and clear.
    if (!mBox) return true;
    // The marks were taken as the stream was written, one per draw or clear.
    if (mNextMark >= mMarks->size()) return true;
    const FrameDamage::StreamMark& mark = (*mMarks)[mNextMark++];
    // A mark that is not on the back buffer runs only in the first pass.
    if (!mark.back) return !mSkipsTargets;
    // A back buffer mark runs in every pass whose box it meets.
    return mark.box.Intersects(*mBox);
}

QNResultEnum FrameReplay::ReplayOne(Render& render, uint32_t opcode, base::Stream& s, bool& ended) {
    switch (opcode) {
        case OPCODE_CLEAR: {
            uint32_t flags = 0, stencil = 0;
            math::Color color{};
            float depth = 0.0f;
            if (!ReadOperand(s, flags) || !ReadOperand(s, color.r) || !ReadOperand(s, color.g) ||
                !ReadOperand(s, color.b) || !ReadOperand(s, color.a) || !ReadOperand(s, depth) ||
                !ReadOperand(s, stencil))
                return QN_FAIL;
            // The operands are read and the mark is taken even when the clear is passed over, so
            // the next command and the next mark stay in step.
            if (!ReplaysNextMark()) return QN_OK;
            return render.DoClear(flags, &color, depth, stencil);
        }
        case OPCODE_BEGIN_SCENE:
            return render.DoBeginScene();
        case OPCODE_END_SCENE:
            return render.DoEndScene();
        case OPCODE_PRESENT:
            // Earlier passes return QN_OK here without presenting.
            return mHoldsPresent ? QN_OK : render.DoPresent();
        case OPCODE_SET_RENDER_TARGET: {
            Texture* texture = nullptr;
            if (!ReadPointer(s, texture)) return QN_FAIL;
            return render.DoSetRenderTarget(texture);
        }
        case OPCODE_SET_BACK_BUFFER:
            return render.DoSetRenderTarget(nullptr);
        case OPCODE_SET_SHADER_IMPL: {
            ShaderImpl* impl = nullptr;
            if (!ReadPointer(s, impl)) return QN_FAIL;
            return render.DoSetShaderImpl(impl);
        }
        case OPCODE_SHADER_CONSTANTS: {
            ShaderImpl* impl = nullptr;
            // A null impl fails, because its variables follow in the stream and could not be read
            // past.
            if (!ReadPointer(s, impl) || !impl) return QN_FAIL;
            return impl->ReadVariables(s);
        }
        case OPCODE_SET_VERTEX_FORMAT: {
            uint32_t format = 0;
            if (!ReadOperand(s, format)) return QN_FAIL;
            return render.DoSetVertexFormat(format);
        }
        case OPCODE_SET_VERTEX_BUFFER: {
            VertexBufferImpl* buffer = nullptr;
            if (!ReadPointer(s, buffer)) return QN_FAIL;
            return render.DoSetVertexBuffer(buffer);
        }
        case OPCODE_SET_INDEX_BUFFER: {
            IndexBufferImpl* buffer = nullptr;
            if (!ReadPointer(s, buffer)) return QN_FAIL;
            return render.DoSetIndexBuffer(buffer);
        }
        case OPCODE_SET_BLEND_MODE: {
            uint32_t mode = 0;
            if (!ReadOperand(s, mode)) return QN_FAIL;
            return render.DoSetBlendMode(mode);
        }
        case OPCODE_SCISSOR_ENABLE: {
            bool enable = false;
            if (!ReadBool(s, enable)) return QN_FAIL;
            return render.DoEnableScissor(enable);
        }
        case OPCODE_SCISSOR_RECT: {
            int32_t r[4];
            if (!ReadOperand(s, r[0]) || !ReadOperand(s, r[1]) || !ReadOperand(s, r[2]) || !ReadOperand(s, r[3]))
                return QN_FAIL;
            return render.DoSetScissorRect(r[0], r[1], r[2], r[3]);
        }
        case OPCODE_DEPTH: {
            bool enable = false, write = false;
            if (!ReadBool(s, enable)) return QN_FAIL;
            // The write flag is in the stream only when depth is enabled.
            if (enable && !ReadBool(s, write)) return QN_FAIL;
            return render.DoSetDepth(enable, write);
        }
        case OPCODE_DRAW: {
            uint32_t type = 0, start = 0, count = 0;
            if (!ReadOperand(s, type) || !ReadOperand(s, start) || !ReadOperand(s, count)) return QN_FAIL;
            // The mark is taken in the order the draws were written, as for the clear.
            if (!ReplaysNextMark()) return QN_OK;
            return render.DoDrawPrimitive(type, start, count);
        }
        case OPCODE_DRAW_INDEXED: {
            uint32_t v[6];
            for (uint32_t& x : v)
                if (!ReadOperand(s, x)) return QN_FAIL;
            if (!ReplaysNextMark()) return QN_OK;
            return render.DoDrawIndexedPrimitive(v[0], v[1], v[2], v[3], v[4], v[5]);
        }
        case OPCODE_END:
            ended = true;
            return QN_OK;
        default:
            // Reserved or unknown: nothing to read.
            return QN_OK;
    }
}

}  // namespace render
