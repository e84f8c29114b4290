#include "Core/Base/FileStream.h"

namespace base {

uint32_t FileStream::Read(void* buffer, uint32_t count) {
    uint32_t done = 0;
    // A stream reports a failed read as a short count.
    static_cast<void>(mHandle.Read(buffer, count, &done));
    return done;
}

std::unique_ptr<StreamView> FileStream::View(uint32_t count) {
    const uint32_t position = mHandle.Seek(0, 1);
    std::unique_ptr<StreamView> view = mHandle.Map(position, count);
    if (view) mHandle.Seek(static_cast<int>(position + count), 0);
    return view;
}

uint32_t FileStream::Write(const void* data, uint32_t count) {
    uint32_t done = 0;
    // A stream reports a failed write as a short count.
    static_cast<void>(mHandle.Write(data, count, &done));
    return done;
}

QNResultEnum FileStreamCreator::Create(Stream*& out) {
    out = nullptr;
    auto stream = std::make_unique<FileStream>();
    if (QNResultEnum r = stream->GetHandle().Open(mPath, mAccess, mDisposition)) return r;
    out = stream.release();
    return QN_OK;
}

}  // namespace base
