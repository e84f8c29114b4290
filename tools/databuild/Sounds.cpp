// "data/sounds.ini" and "data/sound/": the game's sound effects, each a
// short synthesised mono WAV named after the sound. Soft tones with quick
// envelopes for the interface, filtered noise for blasts; every sound
// peaks at one level.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/databuild/DataFile.h"
#include "tools/databuild/DataSet.h"
#include "tools/databuild/Synth.h"

namespace tools {

namespace {

using namespace synth;

using Voice = std::function<double(double t)>;

// The voice is called once per sample in order of rising t, so a mutable voice that keeps filter
// or noise state sees its samples in sequence. The count truncates: 0.09 s at a rate of 44100
// would give 3969 samples.
std::vector<float> Render(double seconds, const Voice& voice) {
    const auto count = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Every sound ends in silence, without a click.
        samples[i] = static_cast<float>(voice(t) * Fade(t, seconds, 0.002, 0.01));
    }
    return samples;
}

// A bell-like tone: the note and a soft octave above, plucked.
double Chime(double t, double hz, double decay) {
    // The partials weigh 1, 0.3 and 0.1 at one, two and three times hz, and all three share the
    // one pluck envelope.
    return (Sine(hz * t) + 0.3 * Sine(2.0 * hz * t) + 0.1 * Sine(3.0 * hz * t)) * Pluck(t, 0.004, decay);
}

// A chip landing: a short triangle knock whose pitch falls a little, with
// a breath of noise.
std::vector<float> Knock(double hz, uint32_t seed) {
    // The lambda below copies the noise source and filter by value and is mutable, so their state
    // advances sample by sample within this one sound.
    Noise noise(seed);
    OnePole filter;
    filter.SetCutoff(1800.0);
    return Render(0.14, [=](double t) mutable {
        // The pitch factor falls linearly from 1 to 0.75 over the first 60 ms and then holds
        // there.
        const double bend = hz * (1.0 - 0.25 * std::min(1.0, t / 0.06));
        return 0.8 * Triangle(bend * t) * Pluck(t, 0.002, 0.035) +
               0.25 * filter.LowPass(noise.Next()) * Pluck(t, 0.001, 0.012);
    });
}

// A blast: a low sine that drops, under low-passed noise.
double Boom(double t, Noise& noise, OnePole& filter) {
    // Negative t means this blast has not started yet, so it returns before drawing noise. A
    // delayed copy therefore does not advance the shared noise or filter early.
    if (t < 0.0) return 0.0;
    // 130 Hz falling to 40: the phase of a falling pitch is its integral.
    const double phase = 40.0 * t + 90.0 * 0.08 * (1.0 - std::exp(-t / 0.08));
    // Here the frequency is 40 + 90·e^(−t/0.08): 130 Hz at t=0, about 73 Hz at 0.08 s, and
    // approaching 40 Hz.
    return 0.9 * Sine(phase) * Pluck(t, 0.004, 0.18) + 0.7 * filter.LowPass(noise.Next()) * Pluck(t, 0.002, 0.12);
}

// A spark: a falling whistle over high, crackling noise.
double Zap(double t, Noise& noise, OnePole& filter) {
    if (t < 0.0) return 0.0;
    // The frequency is 400 + 1600·e^(−t/0.07), starting at 2000 Hz and settling toward 400 Hz.
    const double phase = 400.0 * t + 1600.0 * 0.07 * (1.0 - std::exp(-t / 0.07));
    // Each crackle sample draws two noise values: one feeds the high-pass, and the other picks
    // full level when it is above 0.2, else 0.3.
    const double crackle = filter.HighPass(noise.Next()) * (noise.Next() > 0.2 ? 1.0 : 0.3);
    return 0.5 * Triangle(phase) * Pluck(t, 0.003, 0.09) + 0.5 * crackle * Pluck(t, 0.001, 0.06);
}

// Noise swept through a low-pass from one cutoff to another: a whoosh.
std::vector<float> Whoosh(double seconds, double fromHz, double toHz, uint32_t seed, double bellHz) {
    Noise noise(seed);
    OnePole first, second;
    return Render(seconds, [=](double t) mutable {
        // The cutoff moves geometrically, so it sounds even. For 300 to 4000 Hz over 0.5 s it is
        // about 1095 Hz at 0.25 s.
        const double cutoff = fromHz * std::pow(toHz / fromHz, t / seconds);
        first.SetCutoff(cutoff);
        second.SetCutoff(cutoff);
        const double swell = std::sin(kPi * t / seconds);
        // Two one-pole low-passes in series give a steeper slope than one. The squared sine swell
        // is 0 at both ends and peaks at mid-sound.
        double out = second.LowPass(first.LowPass(noise.Next())) * swell * swell;
        // The bell enters at 55% of the length (0.33 s for a 0.6 s whoosh). The gate zeroes it
        // before then, and a bellHz of 0 leaves it out.
        if (bellHz > 0.0) out += 0.25 * Chime(t - seconds * 0.55, bellHz, 0.12) * (t > seconds * 0.55 ? 1.0 : 0.0);
        return out;
    });
}

// Pairs the name used for both the ini key and the WAV file with a function that renders the raw,
// not yet normalised samples.
struct SoundDesign {
    const char* name;
    std::function<std::vector<float>()> make;
};

std::vector<SoundDesign> Designs() {
    return {
        {"game_chip_select",
         [] {
             return Render(0.09, [](double t) {
                 // The frequency is the derivative of the phase, 660 + 220·t/0.09, so the pitch
                 // rises from 660 Hz to 880 Hz across the 0.09 s sound.
                 const double phase = 660.0 * t + 220.0 * t * t / 0.09 / 2.0;
                 return Sine(phase) * Pluck(t, 0.003, 0.03);
             });
         }},
        {"game_chip_collect", [] { return Render(0.3, [](double t) { return Chime(t, NoteHz(84), 0.07); }); }},
        {"game_chip_fall_red", [] { return Knock(NoteHz(55), 11); }},
        {"game_chip_fall_blue", [] { return Knock(NoteHz(57), 12); }},
        {"game_chip_fall_green", [] { return Knock(NoteHz(59), 13); }},
        {"game_chip_fall_yellow", [] { return Knock(NoteHz(60), 14); }},
        {"game_chip_fall_bonus",
         [] {
             return Render(0.25, [](double t) {
                 return 0.7 * Triangle(NoteHz(55) * t) * Pluck(t, 0.002, 0.04) +
                        0.4 * Chime(t - 0.03, NoteHz(91), 0.05) * (t > 0.03 ? 1.0 : 0.0);
             });
         }},
        {"game_bonus_bomb",
         [] {
             Noise noise(21);
             OnePole filter;
             filter.SetCutoff(600.0);
             return Render(0.8, [=](double t) mutable { return Boom(t, noise, filter); });
         }},
        {"game_bonus_chained_bomb",
         [] {
             Noise noise(22);
             OnePole filter;
             filter.SetCutoff(600.0);
             return Render(1.1, [=](double t) mutable {
                 // All three blasts share one noise stream and filter. Once each has started,
                 // every sample advances them once per active blast, at 0, 0.22 and 0.44 s.
                 return Boom(t, noise, filter) + 0.8 * Boom(t - 0.22, noise, filter) +
                        0.6 * Boom(t - 0.44, noise, filter);
             });
         }},
        {"game_bonus_lightning",
         [] {
             Noise noise(23);
             OnePole filter;
             filter.SetCutoff(3000.0);
             return Render(0.45, [=](double t) mutable { return Zap(t, noise, filter); });
         }},
        {"game_bonus_chained_lightning",
         [] {
             Noise noise(24);
             OnePole filter;
             filter.SetCutoff(3000.0);
             return Render(0.8, [=](double t) mutable {
                 // The same sharing as the chained bomb, with sparks starting at 0, 0.16 and 0.32
                 // s.
                 return Zap(t, noise, filter) + 0.8 * Zap(t - 0.16, noise, filter) + 0.6 * Zap(t - 0.32, noise, filter);
             });
         }},
        {"game_quest_done",
         [] {
             return Render(0.9, [](double t) {
                 const double notes[] = {72, 76, 79, 84};
                 double out = 0.0;
                 // The four notes enter 0.09 s apart, so the last starts at 0.27 s, and each rings
                 // out under its 0.25 decay.
                 for (int i = 0; i < 4; ++i)
                     out += Chime(t - 0.09 * i, NoteHz(notes[i]), 0.25) * (t >= 0.09 * i ? 1.0 : 0.0);
                 return out;
             });
         }},
        {"shuffle_start", [] { return Whoosh(0.5, 300.0, 4000.0, 31, 0.0); }},
        {"shuffle_end", [] { return Whoosh(0.6, 4000.0, 300.0, 32, NoteHz(88)); }},
        {"button_over",
         [] { return Render(0.06, [](double t) { return Sine(NoteHz(88) * t) * Pluck(t, 0.002, 0.015); }); }},
        {"button_click",
         [] {
             return Render(0.1, [](double t) {
                 return Triangle(NoteHz(76) * t) * Pluck(t, 0.001, 0.02) +
                        0.5 * Sine(NoteHz(64) * t) * Pluck(t, 0.001, 0.03);
             });
         }},
        {"upgrade_increase",
         [] {
             return Render(0.7, [](double t) {
                 // The three chimes enter at 0, 0.1 and 0.2 s, and the third is softened to 0.4.
                 return Chime(t, NoteHz(79), 0.12) + Chime(t - 0.1, NoteHz(86), 0.2) * (t >= 0.1 ? 1.0 : 0.0) +
                        0.4 * Chime(t - 0.2, NoteHz(91), 0.2) * (t >= 0.2 ? 1.0 : 0.0);
             });
         }},
    };
}

}  // namespace

QNResultEnum BuildSounds(const std::string& data, std::string& error) {
    // The ini gets one "name = name.wav" line per design, in the order Designs lists them.
    std::string ini = "# The game's sounds: name = file under data/sound/\n";
    for (const SoundDesign& design : Designs()) {
        std::vector<float> samples = design.make();
        // Normalising each sound separately is what gives every file the same peak.
        Normalise(samples);
        const std::string file = std::string(design.name) + ".wav";
        // Any nonzero result from a WAV write stops the build at once, so sounds.ini is written
        // only after every WAV succeeded.
        if (QNResultEnum r = WriteDataFile(data + "/sound/" + file, WavBytes(samples, 1, kRate), error)) return r;
        ini += std::string(design.name) + " = " + file + "\n";
    }
    return WriteDataFile(data + "/sounds.ini", ini, error);
}

}  // namespace tools
