/*
 * Supplies the building blocks of synthesised audio: a table-lookup sine and a computed triangle
 * oscillator that take phase in turns, xorshift noise, a one-pole filter, pluck and fade
 * envelopes, peak normalisation of a finished buffer, and WavBytes, which packs float samples into
 * a 16-bit PCM WAV file. The oscillators use only the fractional part of the phase, so callers
 * need not wrap it.
 */
#include "tools/databuild/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tools::synth {

namespace {

constexpr int kTableSize = 4096;

// Holds kTableSize + 1 entries, the last repeating the first, so Sine can read index + 1 at the
// final step without wrapping. The table is built once, on first use.
const std::array<float, kTableSize + 1>& SineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> values{};
        for (int i = 0; i <= kTableSize; ++i)
            values[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * i / kTableSize));
        return values;
    }();
    return table;
}

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFFu);
}

}  // namespace

double Sine(double phase) {
    // Phase 1.25 gives 1024 steps: index 1024 and frac 0, so the result is table[1024], a quarter
    // turn, which is 1.
    const double turns = (phase - std::floor(phase)) * kTableSize;
    const auto index = static_cast<std::size_t>(turns);
    const double frac = turns - static_cast<double>(index);
    const auto& table = SineTable();
    return table[index] + (table[index + 1] - table[index]) * frac;
}

double Triangle(double phase) {
    // In step with Sine: 0 at phase 0, rising, so a plucked note starts
    // from rest.
    const double p = phase - std::floor(phase);
    if (p < 0.25) return 4.0 * p;
    return p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0;
}

double NoteHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

double Noise::Next() {
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    // mState spans 0 to 4294967295, so dividing by half of that and subtracting 1 maps it onto
    // -1..1.
    return static_cast<double>(mState) / 2147483647.5 - 1.0;
}

void OnePole::SetCutoff(double hz) { mA = 1.0 - std::exp(-2.0 * kPi * hz / kRate); }

double OnePole::LowPass(double x) {
    // HighPass also advances this state, so one instance filters one signal, one call per sample.
    mState += mA * (x - mState);
    return mState;
}

double Pluck(double t, double attack, double decay) {
    if (t < 0.0) return 0.0;
    // A zero attack never reaches this division, because t < 0 has already returned.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

double Fade(double t, double length, double fadeIn, double fadeOut) {
    if (t <= 0.0 || t >= length) return 0.0;
    // With length 1, fadeIn 0.1 and fadeOut 0.2, t = 0.9 gives min(1, 9, 0.5) = 0.5.
    return std::min({1.0, t / fadeIn, (length - t) / fadeOut});
}

void Normalise(std::vector<float>& samples, double peakDb) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    if (peak <= 0.0f) return;
    const auto gain = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
    for (float& s : samples) s *= gain;
}

std::string WavBytes(const std::vector<float>& samples, int channels, int rate) {
    const auto dataSize = static_cast<uint32_t>(samples.size() * 2);
    const auto blockAlign = static_cast<uint32_t>(channels * 2);
    std::string out = "RIFF";
    // The RIFF size counts the 36 header bytes after this field plus the data.
    PutLittleEndian(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);  // integer PCM
    PutLittleEndian(out, static_cast<uint32_t>(channels), 2);
    PutLittleEndian(out, static_cast<uint32_t>(rate), 4);
    PutLittleEndian(out, static_cast<uint32_t>(rate) * blockAlign, 4);
    PutLittleEndian(out, blockAlign, 2);
    PutLittleEndian(out, 16, 2);
    out += "data";
    PutLittleEndian(out, dataSize, 4);
    for (float s : samples) {
        // Each sample is clamped and scaled, so -1 becomes -32767, which the two's-complement cast
        // writes as bytes 01 80.
        const long value = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
        PutLittleEndian(out, static_cast<uint32_t>(static_cast<int32_t>(value)), 2);
    }
    return out;
}

}  // namespace tools::synth
