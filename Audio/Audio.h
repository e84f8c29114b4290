#pragma once

#include <cstddef>
#include <cstdint>

// Our audio layer: samples decoded whole, channels playing them, streams
// decoded while they play, linear gain with slides, pause and start of the
// whole output, and end and slide notifications. It mixes 44100 Hz stereo
// float on SDL's audio thread and never calls the game from there: the
// mixer queues its notifications and DispatchSyncs runs them on the caller's
// thread. Every call is a safe no-op returning 0 or false while the layer is
// not initialised (no device could be opened). See Audio/README.md.
namespace audio {

// Samples, channels and syncs; 0 is none. Handles are never reused, not even
// after Free and a new Init.
using Handle = uint32_t;

constexpr uint32_t kOutputRate = 44100;
constexpr int kOutputChannels = 2;

// Init flags. Manual: no device and no thread; MixFrames renders on demand,
// so a caller drives time exactly.
constexpr uint32_t kInitManual = 0x1;

// The one attribute: linear gain 0..1.
constexpr uint32_t kAttribVolume = 2;

// Sync types. Mix-time is accepted and treated like the others: every sync
// is dispatched by DispatchSyncs.
constexpr uint32_t kSyncEnd = 2;
constexpr uint32_t kSyncSlide = 5;
constexpr uint32_t kSyncMixTime = 0x40000000;

// The only stream system: the file is read through the procs as needed.
constexpr uint32_t kStreamFileBuffer = 1;

// How a stream's decoding ended, when it did not end cleanly at the end of
// its file.
constexpr uint32_t kStreamOk = 0;
// A read came back short before the end the length proc gives.
constexpr uint32_t kStreamErrorFile = 1;
// The data stopped decoding (damage the decoder could not step over), or
// ended with no page ending its stream (cut short).
constexpr uint32_t kStreamErrorDecode = 2;

// Called by DispatchSyncs: the sync, the channel it is set on, a value that
// is 0, and the user value given to ChannelSetSync.
using SyncProc = void (*)(Handle sync, Handle channel, uint32_t data, void* user);

// How a stream reads its file. The user value is handed to every proc.
struct FileProcs {
    // The stream is done with the file (called by StreamFree).
    void (*close)(void* user);
    uint64_t (*length)(void* user);
    // Up to length bytes; the count read.
    uint32_t (*read)(void* buffer, uint32_t length, void* user);
    // To offset from the start.
    bool (*seek)(uint64_t offset, void* user);
};

// Opens the default output (device -1) at 44100 Hz stereo and starts it.
// False when a device cannot be opened (the layer stays silent) or when the
// layer is already up.
[[nodiscard]] bool Init(int device, uint32_t frequency, uint32_t flags);
// Closes the device and frees every sample, channel and stream. Streams'
// close procs are called.
void Free();
bool IsInitialised();

// Accepted and ignored: the layer has no options.
[[nodiscard]] bool SetConfig(uint32_t option, uint32_t value);

// Decodes an OGG Vorbis or WAV file from memory (the bytes are copied) into
// a sample at the output format. 0 when the data cannot be decoded.
[[nodiscard]] Handle SampleLoad(const void* data, std::size_t length, uint32_t maxPlaybacks);
// Frees the sample and its channels.
[[nodiscard]] bool SampleFree(Handle sample);
// A new channel of the sample: stopped, gain 1. 0 for an invalid sample or
// when the sample already has its maximum of channels.
[[nodiscard]] Handle SampleGetChannel(Handle sample);

// Plays; with restart from the beginning (a stream seeks its file to 0).
[[nodiscard]] bool ChannelPlay(Handle channel, bool restart);
// Stops. A sample channel is freed; a stream stays until StreamFree.
[[nodiscard]] bool ChannelStop(Handle channel);
// 0 when stopped, ended or invalid; 1 while playing, also while the output
// is paused.
uint32_t ChannelIsActive(Handle channel);
// Sets the gain at once. Ends a running slide, whose slide syncs then fire.
[[nodiscard]] bool ChannelSetAttribute(Handle channel, uint32_t attribute, float value);
// Ramps the gain linearly to value over milliseconds of output, then fires
// the channel's slide syncs.
[[nodiscard]] bool ChannelSlideAttribute(Handle channel, uint32_t attribute, float value, uint32_t milliseconds);
// Registers a sync that fires each time its event happens, until the channel
// is freed or the sync removed. 0 for an invalid channel or type.
[[nodiscard]] Handle ChannelSetSync(Handle channel, uint32_t type, uint64_t param, SyncProc proc, void* user);
// Removes the sync; its pending events are dropped.
[[nodiscard]] bool ChannelRemoveSync(Handle channel, Handle sync);

// A stream over a file read through the procs, decoded while it plays
// (OGG Vorbis). Not playing yet. 0 when the file cannot be opened.
[[nodiscard]] Handle StreamCreateFileUser(uint32_t system, uint32_t flags, const FileProcs* procs, void* user);
// The first fault the stream's decoding met, or kStreamOk; it stays, also
// across restarts. The mixer only records it: the caller asks, on its own
// thread, and reports it. kStreamOk for anything that is no stream.
uint32_t StreamGetError(Handle stream);
// Stops and frees the stream. Once it returns, the layer never calls the
// stream's procs again, and its pending syncs are dropped.
[[nodiscard]] bool StreamFree(Handle stream);

// Pauses and resumes the whole output: slides and syncs freeze with it.
[[nodiscard]] bool Pause();
[[nodiscard]] bool Start();

// Runs the syncs the mixer queued, in order, on the calling thread. Events
// of syncs or channels freed since are dropped. A sync proc may call any
// function of the layer. Returns how many ran.
int DispatchSyncs();

// Manual mode only: mixes frames of stereo float into out (2 x frames
// values). False when the layer is not in manual mode.
[[nodiscard]] bool MixFrames(float* out, uint32_t frames);
// Why the calling thread's last failed call failed, its name first
// ("ChannelPlay: no channel 12"); empty before any failure, and left alone
// by calls that succeed. The mixer's thread never writes it, so the caller
// reads it on its own thread, right after the failure, and reports it.
const char* GetLastError();

// The frames the mixer has produced since Init.
uint64_t GetMixedFrames();

}  // namespace audio
