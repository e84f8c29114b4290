/*
 * Builds, checks and writes key-frame scene files. SceneChannel collects keys through chained Key
 * calls. SceneObject starts every channel as a constant: 0 for transforms except 1 for scale, and
 * 1 for colour except 0 for tint. Scene::Add returns the index that other objects name as their
 * parent. SaveScene runs CheckScene, then WriteScene into memory, and only then saves, so a
 * rejected scene never touches the file.
 */
#include "tools/scenewriter/SceneWriter.h"

#include <utility>

#include "Core/Base/Stream.h"
#include "tools/scenewriter/SaveBytes.h"

namespace tools {

namespace {

// A channel is written as key count, pre and post behaviour, then each key's value, time, shape
// and every entry of key.params.
QNResultEnum WriteChannel(const SceneChannel& channel, base::Stream& stream) {
    if (channel.keys.size() > 0xFFFFFFFFu) return QN_FAIL;
    QNResultEnum r = base::WriteU32(stream, static_cast<uint32_t>(channel.keys.size()));
    if (!r) r = base::WriteU32(stream, channel.preBehaviour);
    if (!r) r = base::WriteU32(stream, channel.postBehaviour);
    for (const animation::AnimKey& key : channel.keys) {
        if (!r) r = base::WriteF32(stream, key.value);
        if (!r) r = base::WriteF32(stream, key.time);
        if (!r) r = base::WriteU32(stream, key.shape);
        for (float param : key.params)
            if (!r) r = base::WriteF32(stream, param);
    }
    return r;
}

// An empty channel passes. Otherwise the first key must be at exactly 0 and each later time
// strictly larger: times 0, 0.5, 0.5 fail at key 2. A NaN time also fails, since the comparison is
// false.
QNResultEnum CheckChannel(const SceneChannel& channel, const std::string& where, std::string& error) {
    if (channel.keys.empty()) return QN_OK;
    if (channel.keys.front().time != 0.0f) {
        error = where + ": the first key is not at time 0";
        return QN_FAIL;
    }
    for (std::size_t i = 1; i < channel.keys.size(); ++i) {
        if (!(channel.keys[i].time > channel.keys[i - 1].time)) {
            error = where + ": key " + std::to_string(i) + " does not come after the key before it";
            return QN_FAIL;
        }
    }
    return QN_OK;
}

}  // namespace

// A single key at time 0 holds the value.
SceneChannel SceneChannel::Constant(float value) {
    SceneChannel channel;
    channel.Key(0.0f, value);
    return channel;
}

// Passes six zero params. Both overloads return the channel, so calls chain, as in channel.Key(0,
// 1).Key(2, 0).
SceneChannel& SceneChannel::Key(float time, float value, uint32_t shape) {
    return Key(time, value, shape, std::array<float, 6>{});
}

SceneChannel& SceneChannel::Key(float time, float value, uint32_t shape, const std::array<float, 6>& params) {
    animation::AnimKey key;
    key.time = time;
    key.value = value;
    key.shape = shape;
    for (std::size_t i = 0; i < params.size(); ++i) key.params[i] = params[i];
    keys.push_back(key);
    return *this;
}

SceneObject::SceneObject() {
    using animation::AnimRecord;
    for (SceneChannel& channel : channels) channel = SceneChannel::Constant(0.0f);
    for (auto axis : {AnimRecord::CHANNEL_SCALE_X, AnimRecord::CHANNEL_SCALE_Y, AnimRecord::CHANNEL_SCALE_Z})
        channels[axis] = SceneChannel::Constant(1.0f);
    for (SceneChannel& channel : colour) channel = SceneChannel::Constant(1.0f);
    colour[AnimRecord::COLOUR_TINT] = SceneChannel::Constant(0.0f);
}

SceneObject::SceneObject(std::string objectName) : SceneObject() { name = std::move(objectName); }

// The returned index is the object's position; use it as another object's parent, or -1 for the
// scene.
int Scene::Add(SceneObject object) {
    objects.push_back(std::move(object));
    return static_cast<int>(objects.size()) - 1;
}

QNResultEnum WriteScene(const Scene& scene, base::Stream& stream) {
    if (scene.objects.size() > 0xFFFFFFFEu) return QN_FAIL;
    QNResultEnum r = base::WriteString(stream, scene.name);
    if (!r) r = base::WriteF32(stream, scene.startTime);
    if (!r) r = base::WriteF32(stream, scene.endTime);
    if (!r) r = base::WriteU32(stream, static_cast<uint32_t>(scene.objects.size()));
    for (const SceneObject& object : scene.objects) {
        if (!r) r = base::WriteString(stream, object.name);
        if (!r) r = base::WriteString(stream, object.library);
        if (!r) r = base::WriteString(stream, object.mesh);
        // The file counts parents from 1, with 0 for the scene.
        if (!r) r = base::WriteU32(stream, static_cast<uint32_t>(object.parent + 1));
        // Each flag is written as 0 or 1.
        if (!r) r = base::WriteU32(stream, object.additive ? 1u : 0u);
        if (!r) r = base::WriteU32(stream, object.noOpacityInheritance ? 1u : 0u);
        if (!r) r = base::WriteU32(stream, object.hasColour ? 1u : 0u);
        // The colour channels are written only when hasColour is set, so a reader needs the flag
        // before it knows whether they follow.
        if (object.hasColour)
            for (const SceneChannel& channel : object.colour)
                if (!r) r = WriteChannel(channel, stream);
        for (const SceneChannel& channel : object.channels)
            if (!r) r = WriteChannel(channel, stream);
    }
    return r;
}

// Checks each object's parent index, then that its chain of parents ends at the scene, then the
// key times of every channel it writes. It stops at the first fault.
QNResultEnum CheckScene(const Scene& scene, std::string& error) {
    const int count = static_cast<int>(scene.objects.size());
    for (int i = 0; i < count; ++i) {
        const SceneObject& object = scene.objects[static_cast<std::size_t>(i)];
        const std::string where = "object " + std::to_string(i) + " (" + object.name + ")";
        // -1 means the scene; any other value must be the index of another object.
        if (object.parent < -1 || object.parent >= count || object.parent == i) {
            error = where + ": parent " + std::to_string(object.parent) + " is not another object";
            return QN_FAIL;
        }
        // A walk longer than the scene has objects went round a cycle.
        int at = object.parent;
        // A chain that reaches the scene takes at most count - 1 steps. With objects 0 and 1
        // naming each other, the walk from 0 goes 1, 0, 1 until steps exceeds 2.
        for (int steps = 0; at >= 0; ++steps) {
            if (steps > count) {
                error = where + ": its parents form a cycle";
                return QN_FAIL;
            }
            at = scene.objects[static_cast<std::size_t>(at)].parent;
        }
        // Colour channels are checked only when they will be written.
        if (object.hasColour)
            for (const SceneChannel& channel : object.colour)
                if (CheckChannel(channel, where, error)) return QN_FAIL;
        for (const SceneChannel& channel : object.channels)
            if (CheckChannel(channel, where, error)) return QN_FAIL;
    }
    return QN_OK;
}

// Any fault is prefixed with path, and the file is written only after both the check and the write
// into memory succeed.
QNResultEnum SaveScene(const Scene& scene, const std::string& path, std::string& error) {
    if (CheckScene(scene, error)) {
        error = path + ": " + error;
        return QN_FAIL;
    }
    base::MemoryStream bytes;
    if (WriteScene(scene, bytes)) {
        error = path + ": the scene cannot be written";
        return QN_FAIL;
    }
    return SaveBytes(bytes, path, error);
}

}  // namespace tools
