/*
 * Reads one scene record: three names, a parent number and three flag words, then the four colour
 * curves when the colour flag is 1, then the ten standard curves.
 */
#include "Core/Animation/AnimRecord.h"

#include "Core/Base/Stream.h"

namespace animation {

QNResultEnum AnimRecord::Read(base::Stream& stream) {
    uint32_t parent = 0;
    uint32_t additiveFlag = 0;
    uint32_t noInheritanceFlag = 0;
    uint32_t colourFlag = 0;
    if (base::ReadString(stream, objectName) || base::ReadString(stream, libraryName) ||
        base::ReadString(stream, meshName) || base::ReadU32(stream, parent) || base::ReadU32(stream, additiveFlag) ||
        base::ReadU32(stream, noInheritanceFlag) || base::ReadU32(stream, colourFlag))
        return QN_FAIL;
    // The file counts parents from 1; 0 is the scene itself.
    hasParent = parent != 0;
    // A file parent of 3 becomes index 2.
    parentIndex = hasParent ? parent - 1 : 0;
    // Each flag counts only when it is exactly 1.
    additive = additiveFlag == 1;
    noOpacityInheritance = noInheritanceFlag == 1;
    colour.reset();
    if (colourFlag == 1) {
        // Kept only once all four curves have been read, so a failed read leaves colour null.
        auto channelsRead = std::make_unique<ColourChannels>();
        for (AnimChannel& channel : *channelsRead)
            if (channel.Read(stream)) return QN_FAIL;
        colour = std::move(channelsRead);
    }
    for (AnimChannel& channel : channels)
        if (channel.Read(stream)) return QN_FAIL;
    return QN_OK;
}

}  // namespace animation
