#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A small kit for the synthesised sounds and music: oscillators, noise,
// envelopes and filters over float samples at 44.1 kHz, and the peak
// normalisation every sound and track goes through.
namespace tools::synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
// Every sound and track peaks here: clear of clipping and of the
// encoder's small overshoots, and all at one loudness.
constexpr double kPeakDb = -2.0;

// A sine from a table: music needs millions of them per track.
double Sine(double phase);  // phase in turns
double Triangle(double phase);

// Equal-tempered pitch of a MIDI note number (69 = A 440 Hz).
double NoteHz(double note);

// Repeatable white noise in -1..1.
class Noise {
public:
    explicit Noise(uint32_t seed) : mState(seed * 2654435761u + 0x9E3779B9u) {}
    double Next();

private:
    uint32_t mState;
};

// One-pole low-pass; the high-pass is the input less the low-pass.
class OnePole {
public:
    void SetCutoff(double hz);
    double LowPass(double x);
    double HighPass(double x) { return x - LowPass(x); }

private:
    double mA = 1.0;
    double mState = 0.0;
};

// Fast attack, exponential decay: 1 at attack seconds, 1/e every decay
// seconds after; 0 before 0.
double Pluck(double t, double attack, double decay);
// 0 at both ends of a note of the given length, 1 between fades.
double Fade(double t, double length, double fadeIn, double fadeOut);

// Scales the samples so that the largest magnitude is at peakDb dBFS.
void Normalise(std::vector<float>& samples, double peakDb = kPeakDb);

// A 16-bit PCM WAV file of interleaved samples.
std::string WavBytes(const std::vector<float>& samples, int channels, int rate);

}  // namespace tools::synth
