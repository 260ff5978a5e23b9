// Sound building blocks: filters, a reverb, and the Ogg Vorbis writer with its self-check.
#pragma once

#include <cmath>
#include <string>
#include <vector>

constexpr double kTwoPi = 6.283185307179586;

inline double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
double smoothstep01(double x);  // clamped cubic ease, 0..1
inline float db_to_gain(float db) { return std::pow(10.f, db / 20.f); }

// RBJ biquad; state per instance, one channel.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    void lowpass(double rate, double f, double q);
    void highpass(double rate, double f, double q);
    void bandpass(double rate, double f, double q);  // 0 dB peak gain
    float run(float x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return float(y);
    }
};

// Schroeder-Moorer reverb (eight combs, four allpasses per side), tuned per sample rate.
class Reverb {
public:
    Reverb(double rate, float room, float damp, int stereo_spread = 23);
    // Processes one mono input into a stereo wet pair.
    void run(float in, float& l, float& r);

private:
    struct Comb {
        std::vector<float> buf;
        size_t i = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        size_t i = 0;
    };
    Comb combs_[2][8];
    Allpass aps_[2][4];
    float feedback_, damp_;
};

// Interleaved float samples in -1..1.
struct Pcm {
    int channels = 1;
    long rate = 44100;
    std::vector<float> s;
    size_t frames() const { return s.size() / channels; }
};

struct OggStats {
    long rate = 0;
    int channels = 0;
    long long pcm_total = 0;
    double seconds = 0;
    float peak_db = 0, rms_db = 0;
    bool clipped = false;
};

// Scales `pcm` so its decoded peak lands just under `peak_db`, encodes it with a fixed stream
// serial (so the file is the same on every run), and returns what a decoder sees.
OggStats write_ogg(const std::string& path, Pcm pcm, float quality, int serial, float peak_db = -1.3f);
OggStats read_ogg_stats(const std::string& path);
void print_stats(const std::string& name, const OggStats& s);
