// "data/music/": the menu's and the game's playlists, each track a loop of
// chords, a melody, a bass and soft drums from a small sequencer, encoded
// as OGG Vorbis at 44.1 kHz stereo. Notes that ring past the loop's end are
// written over its start, so the end joins the start without a click.
#include <algorithm>
#include <cmath>
#include <future>
#include <string>
#include <vector>

#include "tools/databuild/DataFile.h"
#include "tools/databuild/DataSet.h"
#include "tools/databuild/Synth.h"
#include "tools/ogg/OggWriter.h"

namespace tools {

namespace {

using namespace synth;

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr float kQuality = 0.3f;

struct Track {
    const char* playlist;  // the key of "Music" in game.xml
    const char* file;
    int bpm;
    int bars;
    int key;  // MIDI note of the key's tonic in the melody's octave
    // Scale degree (0-based) of each bar's chord, repeated over the bars.
    std::vector<int> chords;
    uint32_t seed;
    double drums;  // 0 for none, 1 for the game's steady beat
};

const std::vector<Track>& Tracks() {
    static const std::vector<Track> tracks = {
        {"Menu", "menu_1.ogg", 84, 12, 72, {0, 5, 3, 4}, 101, 0.5},
        {"Menu", "menu_2.ogg", 76, 12, 69, {0, 2, 3, 0, 5, 3, 4, 4}, 102, 0.35},
        {"Game", "game_1.ogg", 104, 16, 74, {0, 4, 5, 3}, 201, 1.0},
        {"Game", "game_2.ogg", 96, 16, 71, {5, 3, 0, 4}, 202, 0.9},
    };
    return tracks;
}

// The pitch of a scale degree (any integer; 7 is the octave) in the key.
int Degree(int key, int degree) {
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return key + 12 * octave + kMajor[degree - 7 * octave];
}

// A stereo loop being written; indices wrap at its end.
class Loop {
public:
    explicit Loop(std::size_t frames) : mFrames(frames), mSamples(frames * 2, 0.0f) {}

    // Adds a voice from frame start for the given seconds, panned -1..1.
    template <typename Voice>
    void Add(std::size_t start, double seconds, double pan, Voice voice) {
        const auto count = static_cast<std::size_t>(seconds * kRate);
        const double left = std::sqrt(0.5 * (1.0 - pan)), right = std::sqrt(0.5 * (1.0 + pan));
        for (std::size_t i = 0; i < count; ++i) {
            const double value = voice(static_cast<double>(i) / kRate);
            const std::size_t at = (start + i) % mFrames;
            mSamples[2 * at] += static_cast<float>(value * left);
            mSamples[2 * at + 1] += static_cast<float>(value * right);
        }
    }

    std::vector<float>& Samples() { return mSamples; }

private:
    std::size_t mFrames;
    std::vector<float> mSamples;
};

std::vector<float> Compose(const Track& track) {
    const std::size_t beat = static_cast<std::size_t>(std::lround(60.0 * kRate / track.bpm));
    const std::size_t bar = 4 * beat;
    const double beatSeconds = static_cast<double>(beat) / kRate;
    const double barSeconds = 4.0 * beatSeconds;
    Loop loop(bar * static_cast<std::size_t>(track.bars));
    Noise random(track.seed);
    int melody = 2;  // scale degree of the last melody note

    for (int b = 0; b < track.bars; ++b) {
        const int chord = track.chords[static_cast<std::size_t>(b) % track.chords.size()];
        const std::size_t barStart = bar * static_cast<std::size_t>(b);

        // Pad: the triad an octave below the melody, two detuned voices per
        // tone spread left and right, fading into the next bar.
        for (int tone = 0; tone < 3; ++tone) {
            const double hz = NoteHz(Degree(track.key - 12, chord + 2 * tone));
            for (int side = -1; side <= 1; side += 2) {
                const double detuned = hz * (1.0 + 0.0015 * side);
                const double length = barSeconds + 0.4;
                loop.Add(barStart, length, 0.6 * side, [=](double t) {
                    return 0.045 * (Sine(detuned * t) + 0.25 * Triangle(detuned * t)) * Fade(t, length, 0.25, 0.45);
                });
            }
        }

        // Bass: the chord's root on beats one and three.
        const double bassHz = NoteHz(Degree(track.key - 36, chord));
        for (int half = 0; half < 2; ++half) {
            loop.Add(barStart + 2 * beat * static_cast<std::size_t>(half), 2.0 * beatSeconds, 0.0, [=](double t) {
                return 0.22 * (Sine(bassHz * t) + 0.3 * Triangle(bassHz * t)) * Pluck(t, 0.01, 0.6) *
                       Fade(t, 2.0 * beatSeconds, 0.005, 0.05);
            });
        }

        // Melody: eighth notes that walk the scale, chord tones on the beats,
        // with rests; the last bar of every four breathes.
        const bool breathe = b % 4 == 3;
        for (int slot = 0; slot < 8; ++slot) {
            const double roll = 0.5 * (random.Next() + 1.0);
            const bool onBeat = slot % 2 == 0;
            if (roll < (onBeat ? 0.2 : 0.55) || (breathe && slot >= 4)) continue;
            if (onBeat) {
                // The nearest chord tone.
                int best = melody, bestDistance = 99;
                for (int tone = -7; tone <= 14; ++tone) {
                    if (((tone - chord) % 7 + 7) % 7 % 2 != 0 || ((tone - chord) % 7 + 7) % 7 > 4) continue;
                    const int distance = std::abs(tone - melody) + (random.Next() > 0.0 ? 0 : 1);
                    if (distance < bestDistance) best = tone, bestDistance = distance;
                }
                melody = best;
            } else {
                melody += random.Next() > 0.0 ? 1 : -1;
            }
            melody = std::clamp(melody, -2, 9);
            const double hz = NoteHz(Degree(track.key, melody));
            const double length = beatSeconds * (onBeat ? 1.5 : 1.0);
            loop.Add(barStart + beat * static_cast<std::size_t>(slot) / 2, length, 0.2, [=](double t) {
                const double vibrato = 1.0 + 0.003 * Sine(5.0 * t) * std::min(1.0, t / 0.3);
                return 0.16 * (Sine(hz * vibrato * t) + 0.2 * Sine(2.0 * hz * t)) * Pluck(t, 0.012, 0.35) *
                       Fade(t, length, 0.002, 0.06);
            });
        }

        // Drums: kick on one and three, a brushed snare on two and four,
        // a soft hat on the eighths.
        if (track.drums <= 0.0) continue;
        for (int eighth = 0; eighth < 8; ++eighth) {
            const std::size_t at = barStart + beat * static_cast<std::size_t>(eighth) / 2;
            if (eighth == 0 || eighth == 4) {
                loop.Add(at, 0.3, 0.0, [=](double t) {
                    const double phase = 50.0 * t + 70.0 * 0.03 * (1.0 - std::exp(-t / 0.03));
                    return 0.35 * track.drums * Sine(phase) * Pluck(t, 0.002, 0.09) * Fade(t, 0.3, 0.001, 0.05);
                });
            }
            if (eighth == 2 || eighth == 6) {
                Noise noise(track.seed * 31u + static_cast<uint32_t>(b * 8 + eighth));
                OnePole low, high;
                low.SetCutoff(4000.0);
                high.SetCutoff(900.0);
                loop.Add(at, 0.2, -0.15, [=](double t) mutable {
                    return 0.12 * track.drums * high.HighPass(low.LowPass(noise.Next())) * Pluck(t, 0.002, 0.05) *
                           Fade(t, 0.2, 0.001, 0.04);
                });
            }
            Noise hiss(track.seed * 57u + static_cast<uint32_t>(b * 8 + eighth));
            OnePole air;
            air.SetCutoff(7000.0);
            const double accent = eighth % 2 == 0 ? 1.0 : 0.6;
            loop.Add(at, 0.06, 0.3, [=](double t) mutable {
                return 0.04 * track.drums * accent * air.HighPass(hiss.Next()) * Pluck(t, 0.001, 0.012) *
                       Fade(t, 0.06, 0.001, 0.02);
            });
        }
    }
    std::vector<float> samples = std::move(loop.Samples());
    Normalise(samples);
    return samples;
}

}  // namespace

std::vector<std::string> MusicPlaylist(const std::string& key) {
    std::vector<std::string> files;
    for (const Track& track : Tracks()) {
        if (key == track.playlist) files.push_back(track.file);
    }
    return files;
}

QNResultEnum BuildMusic(const std::string& data, std::string& error) {
    // The tracks are composed and encoded side by side: they share nothing,
    // and music is most of the data set's build time.
    struct Encoded {
        QNResultEnum result = QN_OK;
        std::string bytes;
        std::string error;
    };
    std::vector<std::future<Encoded>> pending;
    for (const Track& track : Tracks()) {
        pending.push_back(std::async(std::launch::async, [&track] {
            Encoded encoded;
            encoded.result = EncodeOggVorbis(Compose(track), 2, kRate, kQuality, encoded.bytes, encoded.error);
            return encoded;
        }));
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const Track& track = Tracks()[i];
        Encoded encoded = pending[i].get();
        if (encoded.result) {
            error = std::string(track.file) + ": " + encoded.error;
            return encoded.result;
        }
        if (QNResultEnum r = WriteDataFile(data + "/music/" + track.file, encoded.bytes, error)) return r;
    }
    return QN_OK;
}

}  // namespace tools
