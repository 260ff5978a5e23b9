// The background music: 64 bars in D minor at about 89 BPM, exactly 172.15 s long and
// rendered on a circular timeline, so that tails of the last notes, the echo and the hall
// all carry over into the first bars and the loop has no seam.
#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

#include "assets.hpp"
#include "audio.hpp"

namespace {

// Turns a written score into one mono track, sample by sample. make_music() walks the bars, looks
// up each bar's chord and section, and has the play functions add their voices to three Loop
// buffers: dry sound, reverb feed and echo feed. The tunes come as text through phrase() and join
// the same buffers. Echo, reverb and high-pass then run over the filled buffers, and the last step
// sets the level and writes the file. One seeded generator supplies the timing variation and the
// pad phases, so an added or moved draw changes the later ones.
constexpr long kRate = 44100;
constexpr size_t kFrames = 7591815;  // 172.15 s
constexpr int kBars = 64;
// Derived from the frame count, not from a tempo, so the 64 bars fill the loop exactly: a bar is
// about 2.69 s and a beat 0.672 s. A bar is not a whole number of frames (about 118622.1), so each
// voice rounds its own start and no error builds up.
const double kBar = double(kFrames) / kRate / kBars;
const double kBeat = kBar / 4;

// A circular buffer: whatever runs past the end continues at the start.
struct Loop {
    std::vector<float> v = std::vector<float>(kFrames, 0.f);
    void add(long long i, float x) {
        // The remainder keeps the sign of i, and i can be negative: a note of bar 0 moved 6 ms
        // early starts at frame -265, which lands at 7591550, near the end of the loop.
        long long m = i % (long long)kFrames;
        if (m < 0) m += kFrames;
        v[size_t(m)] += x;
    }
};

// All values are MIDI key numbers. The arpeggio patterns index arp with 0 to 3, so every chord
// needs four notes there.
struct Chord {
    std::vector<int> pad;
    int bass;
    std::vector<int> arp;
};

const std::map<std::string, Chord>& chords() {
    static const std::map<std::string, Chord> c = {
        {"Dm", {{57, 62, 65, 69}, 38, {62, 65, 69, 74}}}, {"Bb", {{58, 62, 65, 69}, 34, {58, 62, 65, 70}}},
        {"F", {{57, 60, 65, 69}, 41, {60, 65, 69, 72}}},  {"C", {{55, 60, 64, 67}, 36, {60, 64, 67, 72}}},
        {"Gm", {{55, 58, 62, 67}, 43, {62, 67, 70, 74}}}, {"A", {{57, 61, 64, 69}, 33, {61, 64, 69, 73}}},
        {"Am", {{57, 60, 64, 69}, 33, {60, 64, 69, 72}}},
    };
    return c;
}

// The order matters: section_of() casts bar / 8 straight to this enum, and the rows of the chord
// table follow the same order.
enum Section { Intro, A, A2, B, Break, A3, B2, Outro };

Section section_of(int bar) { return Section(bar / 8); }

// Valid for bars 0 to 63. Bar 37, for example, is row 4, column 5: "Dm" in the quiet section. Each
// name must exist in chords(), whose at() throws otherwise.
const char* chord_of(int bar) {
    static const char* prog[8][8] = {
        {"Dm", "Bb", "F", "C", "Dm", "Bb", "Gm", "A"},  // intro
        {"Dm", "Bb", "F", "C", "Dm", "Bb", "Gm", "A"},  // theme
        {"Dm", "Bb", "F", "C", "Gm", "Bb", "A", "A"},   // theme, answered
        {"Bb", "C", "Am", "Dm", "Bb", "C", "F", "A"},   // bridge
        {"Gm", "Dm", "Bb", "F", "Gm", "Dm", "C", "A"},  // quiet bells
        {"Dm", "Bb", "F", "C", "Dm", "Bb", "Gm", "A"},  // theme again, fuller
        {"Bb", "C", "Am", "Dm", "Bb", "C", "F", "A"},   // bridge, varied
        {"Dm", "Bb", "F", "C", "Dm", "Bb", "Gm", "A"},  // outro, leads back to the intro
    };
    return prog[bar / 8][bar % 8];
}

// Expects a capital A to G, at most one # or b, then the octave. "C#5" gives 0 + 1 + 12 * 6 = 73,
// and "A4" gives 9 + 60 = 69, the usual MIDI number for 440 Hz.
int note_number(const std::string& name) {
    static const int pc[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    int n = pc[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') n += 1, ++i;
    else if (name[i] == 'b') n -= 1, ++i;
    return n + 12 * (std::stoi(name.substr(i)) + 1);
}

struct Note {
    double start, length;  // seconds
    int key;
    float velocity;
};

// Parses one bar per string, "NOTE:beats" tokens with "r" for a rest, starting at `bar`.
std::vector<Note> phrase(int bar, const std::vector<std::string>& bars, int transpose = 0) {
    std::vector<Note> out;
    for (size_t b = 0; b < bars.size(); ++b) {
        std::istringstream in(bars[b]);
        std::string tok;
        double beat = 0;
        while (in >> tok) {
            size_t c = tok.find(':');
            std::string name = tok.substr(0, c);
            double len = std::stod(tok.substr(c + 1));
            if (name != "r") {
                // Accents follow the position in the bar: full on the first beat, 0.9 on the other
                // whole beats, 0.8 in between. In "F5:1.5 E5:0.5 D5:1" the three notes get 1.0,
                // 0.8 and 0.9.
                float vel = beat == 0 ? 1.0f : (std::fmod(beat, 1.0) == 0 ? 0.9f : 0.8f);
                out.push_back({(bar + b) * kBar + beat * kBeat, len * kBeat, note_number(name) + transpose, vel});
            }
            beat += len;
        }
        // Rests count too. A mistyped length would otherwise leave a gap or run into the next bar,
        // so it stops the run and names the bar. The tolerance allows for rounding in the sum.
        if (std::fabs(beat - 4) > 1e-9) throw std::runtime_error("bar does not add up to 4 beats: " + bars[b]);
    }
    return out;
}

// --- instruments ---------------------------------------------------------------------------

// Every voice is rendered for a fixed time; this eases its last 40 ms to zero so the cut
// cannot click, however much of the decay is left.
double tail(size_t i, size_t total) {
    const double fade = 0.04 * kRate;
    // Runs from total down to 1 as i goes from 0 to total - 1. The subtraction is unsigned, so i
    // must not exceed total.
    double left = double(total - i);
    return left >= fade ? 1.0 : smoothstep01(left / fade);
}

// Electric-piano-like FM voice for the tune.
void play_piano(Loop& out, const Note& n, float gain) {
    double f = midi_hz(n.key);
    long long s0 = std::llround(n.start * kRate);
    double len = n.length * 0.92;
    // Room for the release: at a time constant of 0.12 s, 0.6 s after the key is let go leaves
    // under 1 % of the level.
    size_t total = size_t((len + 0.6) * kRate);
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kRate;
        // The modulation depth falls from 1.75 to 0.25, so a note starts bright and mellows to
        // nearly a sine. The modulator runs at the note's own frequency, which keeps the overtones
        // harmonic.
        double index = 1.5 * std::exp(-t / 0.3) + 0.25;
        double tine = 0.35 * std::exp(-t / 0.05) * std::sin(kTwoPi * f * 14.0 * t);
        double amp = (1 - std::exp(-t / 0.004)) * (0.35 + 0.65 * std::exp(-t / 0.9));
        if (t > len) amp *= std::exp(-(t - len) / 0.12);
        double v = std::sin(kTwoPi * f * t + index * std::sin(kTwoPi * f * t) + tine);
        out.add(s0 + (long long)i, float(gain * n.velocity * amp * v * tail(i, total)));
    }
}

// Inharmonic FM bell: long ring, soft strike.
void play_bell(Loop& out, const Note& n, float gain) {
    double f = midi_hz(n.key);
    long long s0 = std::llround(n.start * kRate);
    // The note's written length is ignored: a bell always rings for 4 s. About 5 % of the level is
    // still left then, which tail() has to fade out.
    size_t total = size_t(4.0 * kRate);
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kRate;
        double index = 1.6 * std::exp(-t / 0.5);
        double amp = (1 - std::exp(-t / 0.003)) * std::exp(-t / 1.3);
        // The ratio of 3.5 between modulator and carrier is what puts the partials off the
        // harmonic series; a whole number would sound like a plain tone.
        double v = std::sin(kTwoPi * f * t + index * std::sin(kTwoPi * f * 3.5 * t));
        out.add(s0 + (long long)i, float(gain * n.velocity * amp * v * tail(i, total)));
    }
}

// Soft plucked arpeggio voice.
void play_pluck(Loop& out, const Note& n, float gain) {
    double f = midi_hz(n.key);
    long long s0 = std::llround(n.start * kRate);
    size_t total = size_t(1.1 * kRate);
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kRate;
        double index = 1.1 * std::exp(-t / 0.10);
        double amp = (1 - std::exp(-t / 0.002)) * std::exp(-t / 0.28);
        double v = std::sin(kTwoPi * f * t + index * std::sin(kTwoPi * f * 2.0 * t));
        out.add(s0 + (long long)i, float(gain * n.velocity * amp * v * tail(i, total)));
    }
}

// Adds a sine and two weaker harmonics instead of using FM. The level settles at 0.6 while the
// note is held, and ending at 95 % of the written length leaves a small gap before the next
// stroke.
void play_bass(Loop& out, const Note& n, float gain) {
    double f = midi_hz(n.key);
    long long s0 = std::llround(n.start * kRate);
    double len = n.length * 0.95;
    size_t total = size_t((len + 0.2) * kRate);
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kRate;
        double amp = (1 - std::exp(-t / 0.008)) * (0.6 + 0.4 * std::exp(-t / 0.25));
        if (t > len) amp *= std::exp(-(t - len) / 0.05);
        double p = kTwoPi * f * t;
        double v = std::sin(p) + 0.28 * std::sin(2 * p) + 0.08 * std::sin(3 * p);
        out.add(s0 + (long long)i, float(gain * n.velocity * amp * v * tail(i, total)));
    }
}

// Warm pad from a band-limited wavetable, three detuned voices per note.
struct PadTable {
    std::vector<float> t = std::vector<float>(4096);
    PadTable() {
        for (size_t i = 0; i < t.size(); ++i) {
            double ph = double(i) / t.size(), v = 0;
            // Twelve harmonics are few enough to stay free of aliasing: the highest pad key in the
            // chords is 69, 440 Hz, so the top harmonic lies near 5.3 kHz, far below half the
            // sample rate.
            for (int h = 1; h <= 12; ++h) v += std::sin(kTwoPi * h * ph) / h * std::exp(-0.32 * h);
            t[i] = float(v);
        }
    }
    // The phase counts in cycles, not radians, and only its fraction is used, so callers may let
    // it grow. Values between two entries are interpolated, with the last entry joined to the
    // first.
    float at(double phase) const {
        double x = (phase - std::floor(phase)) * t.size();
        size_t i = size_t(x);
        float fr = float(x - i);
        return t[i] + (t[(i + 1) % t.size()] - t[i]) * fr;
    }
};

// Draws three start phases from the shared generator on each call and does not use the note's
// velocity. The release runs on for 4.8 s, down to about a thousandth, so each chord overlaps the
// slow attack of the next.
void play_pad(Loop& out, const Note& n, float gain, Rng& rng) {
    static const PadTable table;
    double f = midi_hz(n.key);
    long long s0 = std::llround(n.start * kRate);
    const double attack = 0.8, release = 1.6;
    size_t total = size_t((n.length + release * 3) * kRate);
    double ph[3] = {rng.uniform(), rng.uniform(), rng.uniform()};
    const double det[3] = {-0.004, 0.0, 0.0045};
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kRate;
        double amp = smoothstep01(t / attack);
        if (t > n.length) amp *= std::exp(-(t - n.length) / release * 2.3);
        float v = 0;
        for (int k = 0; k < 3; ++k) {
            // The slight detuning makes the voices beat against each other: for key 57 they run at
            // about 219.1, 220 and 221 Hz.
            ph[k] += f * (1 + det[k]) / kRate;
            v += table.at(ph[k]);
        }
        out.add(s0 + (long long)i, float(gain * amp * v / 3 * tail(i, total)));
    }
}

void play_kick(Loop& out, double start, float gain) {
    long long s0 = std::llround(start * kRate);
    double ph = 0;
    const size_t total = size_t(0.4 * kRate);
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kRate;
        // The pitch drops from 95 Hz towards 45 Hz. The phase has to be summed step by step,
        // because multiplying a changing frequency by t would give a different pitch curve.
        ph += (45 + 50 * std::exp(-t / 0.03)) / kRate;
        double amp = (1 - std::exp(-t / 0.002)) * std::exp(-t / 0.13);
        out.add(s0 + (long long)i, float(gain * amp * std::sin(kTwoPi * ph) * tail(i, total)));
    }
}

// The same seed gives the same noise, so a hit sent to two buffers stays one hit. A body_hz above
// 0 mixes in a short sine as the pitched part of the knock.
void play_noise_hit(Loop& out, double start, float gain, double f, double q, double decay, uint64_t seed,
                    double body_hz = 0) {
    long long s0 = std::llround(start * kRate);
    Biquad bp;
    bp.bandpass(kRate, f, q);
    Rng rng(seed);
    const size_t total = size_t(decay * 8 * kRate);
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kRate;
        double amp = (1 - std::exp(-t / 0.0015)) * std::exp(-t / decay);
        double v = bp.run(rng.range(-1, 1));
        if (body_hz > 0) v += 0.5 * std::sin(kTwoPi * body_hz * t) * std::exp(-t / (decay * 0.8));
        out.add(s0 + (long long)i, float(gain * amp * v * tail(i, total)));
    }
}

// --- the score -----------------------------------------------------------------------------

std::vector<Note> theme_a(int bar) {
    // One string per bar and eight strings per tune, to match the eight bars of a section. The
    // notes are written against that section's row in the chord table, so a change in one may need
    // a change in the other.
    return phrase(bar, {"F5:1.5 E5:0.5 D5:1 A4:1", "Bb4:1.5 C5:0.5 D5:2", "C5:1.5 A4:0.5 F4:1 A4:1",
                        "G4:1 C5:1 E5:2", "F5:1.5 E5:0.5 D5:1 F5:1", "G5:1.5 F5:0.5 D5:2",
                        "Bb4:1 D5:1 G5:1 F5:1", "E5:2 C#5:2"});
}

std::vector<Note> theme_a_answer(int bar) {
    return phrase(bar, {"A5:1.5 G5:0.5 F5:1 E5:1", "D5:1.5 E5:0.5 F5:2", "C6:1.5 A5:0.5 F5:1 A5:1",
                        "G5:2 E5:1 C5:1", "D5:1.5 Bb4:0.5 G4:1 Bb4:1", "F5:2 D5:2", "E5:1 C#5:1 E5:1 G5:1",
                        "A5:3 r:1"});
}

std::vector<Note> theme_b(int bar) {
    return phrase(bar, {"D6:2 C6:1 Bb5:1", "C6:3 G5:1", "A5:2 E5:1 C6:1", "A5:3 F5:1", "F5:1 G5:1 Bb5:1 D6:1",
                        "E6:2 D6:1 C6:1", "C6:1.5 A5:0.5 F5:2", "E5:2 C#5:1 E5:1"});
}

std::vector<Note> theme_b_varied(int bar) {
    return phrase(bar, {"D6:1.5 F6:0.5 D6:1 Bb5:1", "C6:2 E6:1 C6:1", "A5:1.5 C6:0.5 E6:1 C6:1", "D6:3 r:1",
                        "Bb5:1 D6:1 F6:1 D6:1", "E6:1.5 D6:0.5 C6:1 G5:1", "A5:2 C6:1 F5:1", "E5:3 r:1"});
}

std::vector<Note> bells_break(int bar) {
    return phrase(bar, {"D5:2 G5:2", "F5:2 A5:2", "D6:3 r:1", "C6:2 A5:2", "Bb5:2 G5:2", "A5:2 F5:2",
                        "G5:2 E5:2", "C#5:2 E5:2"});
}

std::vector<Note> bells_outro(int bar) {
    // Silent bars still need their "r:4", because a string's place in the list decides its bar.
    return phrase(bar, {"A5:2 D6:2", "r:4", "C6:2 F5:2", "r:4", "A5:2 D5:2", "r:4", "r:4", "r:4"});
}

}  // namespace

void make_music(const std::string& dat) {
    Loop dry, verb, echo;
    Rng human(2024);
    // Moves a note by up to 6 ms either way and only ever softens it. The callers jitter a note
    // once and then send that copy to all its buffers, so dry sound and effects stay aligned.
    auto jitter = [&](Note n) {
        n.start += human.range(-0.006f, 0.006f);
        n.velocity *= human.range(0.92f, 1.0f);
        return n;
    };

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords().at(chord_of(bar));
        Section sec = section_of(bar);
        double t0 = bar * kBar;

        // Pad on every bar; a little quieter under the full theme.
        float pad_gain = (sec == A3 || sec == B2) ? 0.085f : 0.10f;
        for (int k : c.pad) {
            Note n{t0, kBar, k, 1.f};
            // The two calls draw different start phases, so the reverb is fed a slightly different
            // pad from the dry one.
            play_pad(dry, n, pad_gain, human);
            play_pad(verb, n, pad_gain * 0.6f, human);
        }

        // Arpeggio in eighths everywhere but the quiet bell section.
        if (sec != Break) {
            static const int pattern[8] = {0, 2, 1, 3, 2, 1, 3, 2};
            static const int pattern_b[8] = {0, 1, 2, 3, 1, 2, 3, 2};
            const int* pat = (sec == B || sec == B2) ? pattern_b : pattern;
            float g = (sec == Intro || sec == Outro) ? 0.085f : 0.07f;
            for (int e = 0; e < 8; ++e) {
                // Eighth notes, with the off-beats softer. On Dm the main pattern picks the keys
                // 62, 69, 65, 74, 69, 65, 74, 69.
                Note n = jitter({t0 + e * kBeat * 0.5, kBeat * 0.5, c.arp[pat[e]], e % 2 ? 0.75f : 1.f});
                play_pluck(dry, n, g);
                play_pluck(echo, n, g * 0.5f);
                play_pluck(verb, n, g * 0.4f);
            }
        }

        // Bass.
        bool rhythmic = sec == A || sec == A2 || sec == B || sec == A3 || sec == B2;
        // The last four bars of the outro and the first four of the intro have no bass, so it
        // pauses across the loop point.
        bool sustained = (sec == Intro && bar % 8 >= 4) || sec == Break || (sec == Outro && bar % 8 < 4);
        if (rhythmic) {
            play_bass(dry, jitter({t0, kBeat * 1.5, c.bass, 1.f}), 0.30f);
            // A fifth above the root, filling the half beat between the two root notes: 1.5 + 0.5
            // + 2 beats make the bar.
            play_bass(dry, jitter({t0 + 1.5 * kBeat, kBeat * 0.5, c.bass + 7, 0.8f}), 0.30f);
            play_bass(dry, jitter({t0 + 2 * kBeat, kBeat * 2, c.bass, 0.9f}), 0.30f);
        } else if (sustained) {
            play_bass(dry, {t0, kBar, c.bass, 0.8f}, 0.26f);
        }

        // Drums: a shaker first, kick and rim only when the music is at its fullest.
        if (sec == A || sec == A2 || sec == B || sec == A3 || sec == B2) {
            for (int e = 0; e < 8; ++e) {
                float v = e % 2 ? 1.f : 0.45f;
                // Each shaker hit has its own seed, 511 at most, so no two share their noise and
                // none meets the rim seeds from 9000 up.
                play_noise_hit(dry, t0 + e * kBeat * 0.5 + human.range(-0.004f, 0.004f), 0.05f * v, 7500, 1.2,
                               0.028, uint64_t(bar * 8 + e));
            }
        }
        if (sec == A2 || sec == B || sec == A3 || sec == B2) {
            play_kick(dry, t0, 0.33f);
            play_kick(dry, t0 + 2 * kBeat, 0.26f);
            if (bar % 2 == 1) play_kick(dry, t0 + 3.5 * kBeat, 0.16f);
        }
        if (sec == B || sec == B2) {
            // Beats count from 0, so these are the second and fourth of the bar.
            for (int beat : {1, 3}) {
                play_noise_hit(dry, t0 + beat * kBeat, 0.10f, 1900, 1.5, 0.03, uint64_t(9000 + bar * 4 + beat), 380);
                play_noise_hit(verb, t0 + beat * kBeat, 0.10f, 1900, 1.5, 0.03, uint64_t(9000 + bar * 4 + beat), 380);
            }
        }
    }

    // Tunes.
    auto piano = [&](const std::vector<Note>& notes, float g) {
        for (Note n : notes) {
            n = jitter(n);
            play_piano(dry, n, g);
            play_piano(verb, n, g * 0.55f);
            play_piano(echo, n, g * 0.45f);
        }
    };
    auto bell = [&](const std::vector<Note>& notes, float g) {
        for (Note n : notes) {
            n = jitter(n);
            play_bell(dry, n, g);
            play_bell(verb, n, g * 0.8f);
            play_bell(echo, n, g * 0.5f);
        }
    };
    piano(theme_a(8), 0.20f);
    piano(theme_a_answer(16), 0.20f);
    piano(theme_b(24), 0.19f);
    bell(bells_break(32), 0.13f);
    piano(theme_a(40), 0.20f);
    {
        auto up = theme_a(40);
        // Doubles the returning theme an octave higher. bell() jitters this copy separately, so
        // the bells do not strike at exactly the same moment as the piano.
        for (Note& n : up) n.key += 12;
        bell(up, 0.045f);
    }
    piano(theme_b_varied(48), 0.19f);
    bell(bells_outro(56), 0.10f);

    // Effects buses, run twice round the circle so their state at the seam is the
    // steady state of the loop.
    std::vector<float> out(kFrames, 0.f);
    {
        // Three quarters of a beat, 22242 frames or about 0.5 s. The first pass starts with
        // silence behind the seam; the second finds the echoes of the last bars there. It assigns
        // instead of adding, so nothing is counted twice.
        const size_t delay = size_t(std::llround(0.75 * kBeat * kRate));
        std::vector<float> e(kFrames, 0.f);
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < kFrames; ++i) e[i] = echo.v[i] + 0.38f * e[(i + kFrames - delay) % kFrames];
        Biquad lp;
        lp.lowpass(kRate, 3500, 0.7);
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < kFrames; ++i) {
                // e also holds the undelayed notes, so it is read one delay back: the first echo
                // comes a delay after the note. Only the second pass is kept, once the filter has
                // settled.
                float v = lp.run(e[(i + kFrames - delay) % kFrames]);
                if (pass == 1) out[i] += 0.5f * v;
            }
    }
    {
        Reverb rv(kRate, 0.86f, 0.45f);
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < kFrames; ++i) {
                float l, r;
                // Some of the echo goes into the reverb too. out[i] is read before this frame's
                // reverb is added to it, so the reverb never feeds on its own output.
                rv.run(verb.v[i] + 0.3f * out[i], l, r);
                if (pass == 1) out[i] += 0.9f * (l + r);
            }
    }
    // Added only now, because the reverb above takes its echo feed from out and would otherwise
    // pick up the dry sound as well.
    for (size_t i = 0; i < kFrames; ++i) out[i] += dry.v[i];

    // Gentle high-pass against rumble, also run round the circle.
    {
        Biquad hp;
        hp.highpass(kRate, 32, 0.7);
        std::vector<float> y(kFrames);
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < kFrames; ++i) y[i] = hp.run(out[i]);
        out.swap(y);
    }

    // Soft knee on the rare peaks, so the level can sit where the effects still stand out.
    float peak = 0;
    double sum = 0;
    for (float v : out) {
        peak = std::max(peak, std::fabs(v));
        sum += double(v) * v;
    }
    double rms = std::sqrt(sum / kFrames);
    const float target_rms = db_to_gain(-15.5f);
    // Scales by average level, not by peak; the peak is only printed. Single samples may therefore
    // exceed full scale until the knee below catches them.
    float g = float(target_rms / rms);
    const float knee = db_to_gain(-4.0f), ceiling = db_to_gain(-1.6f);
    for (float& v : out) {
        float x = v * g, a = std::fabs(x);
        // The curve leaves the knee at slope 1, so there is no kink, and it approaches the ceiling
        // without passing it. With the knee near 0.631 and the ceiling near 0.832, a level of 1.0
        // becomes about 0.822.
        if (a > knee) a = knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
        v = std::copysign(a, x);
    }
    std::printf("  music: pre-master peak %.2f dBFS at rms %.2f dBFS, gain %.2f dB\n", 20 * std::log10(peak),
                20 * std::log10(rms), 20 * std::log10(g));

    Pcm pcm;
    pcm.channels = 1;
    pcm.rate = kRate;
    // Hands the samples over without a copy; out must not be used after this.
    pcm.s = std::move(out);
    print_stats("tervik.ogg", write_ogg(dat + "/tervik.ogg", std::move(pcm), 0.4f, 0x7e7f1));
}
