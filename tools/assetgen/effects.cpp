// The five sound effects, synthesised sample by sample.
#include <algorithm>
#include <cstdio>

#include "assets.hpp"
#include "audio.hpp"

namespace {

struct Stereo {
    long rate;
    std::vector<float> l, r;
    Stereo(long rate_, double seconds) : rate(rate_) {
        size_t n = size_t(std::lround(seconds * rate_));
        l.assign(n, 0.f);
        r.assign(n, 0.f);
    }
    size_t size() const { return l.size(); }
    double t(size_t i) const { return double(i) / rate; }

    // Adds a reverberated copy of the signal; the wet part is mono-in, stereo-out.
    void add_reverb(float room, float damp, float wet) {
        Reverb rv(double(rate), room, damp);
        for (size_t i = 0; i < size(); ++i) {
            float wl, wr;
            rv.run(0.5f * (l[i] + r[i]), wl, wr);
            l[i] += wet * wl;
            r[i] += wet * wr;
        }
    }
    // Cosine fade over the last `seconds`, so the file ends on silence.
    void fade_out(double seconds) {
        size_t n = size_t(seconds * rate);
        for (size_t k = 0; k < n && k < size(); ++k) {
            size_t i = size() - 1 - k;
            float g = 0.5f - 0.5f * std::cos(float(kTwoPi * 0.5 * double(k) / n));
            l[i] *= g;
            r[i] *= g;
        }
    }
    // Lets the sound die out with a cosine fade that ends at `end`; everything after is
    // silence, so a quickly repeated effect does not pile up tails.
    void end_at(double end, double fade) {
        for (size_t i = 0; i < size(); ++i) {
            double t = this->t(i);
            float g = t >= end ? 0.f
                      : t <= end - fade
                          ? 1.f
                          : float(0.5 + 0.5 * std::cos(kTwoPi * 0.5 * (t - end + fade) / fade));
            l[i] *= g;
            r[i] *= g;
        }
    }
    Pcm pcm() const {
        Pcm p;
        p.channels = 2;
        p.rate = rate;
        p.s.resize(size() * 2);
        for (size_t i = 0; i < size(); ++i) {
            p.s[2 * i] = l[i];
            p.s[2 * i + 1] = r[i];
        }
        return p;
    }
};

float env_ar(double t, double attack, double decay) {
    if (t < 0) return 0;
    return float((1 - std::exp(-t / attack)) * std::exp(-t / decay));
}

// Two short falling hums: a soft "no". It repeats every 200 ms while a turn key is held during
// a freeze, so it is rounded (few harmonics, low-passed) and kept well below the other effects.
Stereo nomove() {
    Stereo s(11025, 0.52);
    struct Pulse {
        double start, len, f;
    };
    const Pulse pulses[] = {{0.0, 0.17, 196.0}, {0.23, 0.21, 147.0}};
    Biquad lp[2][2];
    for (auto& ch : lp) {
        ch[0].lowpass(11025, 1500, 0.7);
        ch[1].lowpass(11025, 1500, 0.7);
    }
    double phase[2][2] = {{0, 0}, {0, 0}};
    for (size_t i = 0; i < s.size(); ++i) {
        double t = s.t(i);
        float out[2] = {0, 0};
        for (const Pulse& p : pulses) {
            double lt = t - p.start;
            if (lt < 0 || lt > p.len + 0.03) continue;
            float env =
                float(smoothstep01(lt / 0.012) * (1.0 - smoothstep01((lt - p.len + 0.07) / 0.08)));
            double f = p.f * (1.0 - 0.05 * lt / p.len);
            for (int ch = 0; ch < 2; ++ch)
                for (int o = 0; o < 2; ++o) {
                    double fo = f * (1.0 + (o ? 0.006 : -0.006) * (ch ? -1 : 1));
                    double ph = (phase[ch][o] += fo / s.rate);
                    float tone = 0;
                    for (int h = 1; h <= 5; ++h) tone += float(std::sin(kTwoPi * h * ph) / (h * h));
                    out[ch] += 0.5f * env * tone;
                }
        }
        s.l[i] = lp[0][1].run(lp[0][0].run(out[0]));
        s.r[i] = lp[1][1].run(lp[1][0].run(out[1]));
    }
    s.fade_out(0.02);
    return s;
}

// A quick rising chime, three bell strikes and a sparkle.
Stereo rowclear() {
    Stereo s(22050, 0.24);
    const double notes[] = {midi_hz(88), midi_hz(92), midi_hz(95), midi_hz(100)};  // E6 G#6 B6 E7
    const double starts[] = {0.0, 0.032, 0.064, 0.096};
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    const double amps[] = {1.0, 0.45, 0.22, 0.10};
    Biquad hp;
    hp.highpass(22050, 6000, 0.7);
    Rng noise(77);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = s.t(i);
        float l = 0, r = 0;
        for (int n = 0; n < 4; ++n) {
            double lt = t - starts[n];
            if (lt < 0) continue;
            float v = 0;
            for (int k = 0; k < 4; ++k) {
                double f = notes[n] * ratios[k];
                if (f > 10000) continue;
                v += float(amps[k] * std::sin(kTwoPi * f * lt)) * env_ar(lt, 0.0008, 0.075 / (1 + 0.6 * k));
            }
            float pan = -0.45f + 0.3f * n;
            float gain = n == 3 ? 0.8f : 1.f;
            l += gain * v * (0.5f - 0.5f * pan);
            r += gain * v * (0.5f + 0.5f * pan);
        }
        float sparkle = hp.run(noise.range(-1, 1)) * env_ar(t, 0.002, 0.04) * 0.35f;
        s.l[i] = l + sparkle;
        s.r[i] = r + sparkle;
    }
    s.add_reverb(0.45f, 0.5f, 0.25f);
    s.fade_out(0.03);
    return s;
}

// A soft landing: a low falling thump, a muffled knock and a short room.
Stereo blocdown() {
    Stereo s(44100, 0.57);
    Biquad lp, click_bp;
    lp.lowpass(44100, 650, 0.7);
    click_bp.bandpass(44100, 2000, 1.2);
    Rng noise(91);
    double ph = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = s.t(i);
        double f = 66 + 110 * std::exp(-t / 0.02);
        ph += f / s.rate;
        float thump = float(std::sin(kTwoPi * ph)) * env_ar(t, 0.0015, 0.10);
        float dust = lp.run(noise.range(-1, 1)) * env_ar(t, 0.0005, 0.02) * 0.9f;
        // Wooden body so the landing is heard on small speakers too.
        float knock = float(std::sin(kTwoPi * 170 * t) + 0.5 * std::sin(kTwoPi * 345 * t)) * env_ar(t, 0.0008, 0.045) *
                      0.30f;
        // The click of stone on stone, in the range small speakers still play.
        float click = click_bp.run(noise.range(-1, 1)) * env_ar(t, 0.0003, 0.012) * 3.2f +
                      float(std::sin(kTwoPi * 1900 * t)) * env_ar(t, 0.0004, 0.02) * 0.45f;
        float v = thump + dust + knock + click;
        s.l[i] = v;
        s.r[i] = v;
    }
    s.add_reverb(0.40f, 0.6f, 0.22f);
    s.fade_out(0.06);
    return s;
}

// Turning: a mechanical tick at once and a short swoosh that pans across, in a small room.
// Everything is over within 0.4 s; the rest of the file is silence.
Stereo turn() {
    Stereo s(44100, 1.77);
    Biquad bp, tick_bp;
    tick_bp.bandpass(44100, 3200, 3.0);
    Rng noise(123);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = s.t(i);
        double fc = 2600 - 1700 * smoothstep01(t / 0.22);
        if (i % 32 == 0) bp.bandpass(44100, fc, 2.2);
        float n = noise.range(-1, 1);
        float sw = bp.run(n) * env_ar(t, 0.006, 0.07) * 1.5f;
        float tick = 0;
        if (t < 0.05)
            tick = tick_bp.run(n) * env_ar(t, 0.0003, 0.006) * 2.2f +
                   float(std::sin(kTwoPi * 1250 * t)) * env_ar(t, 0.0005, 0.012) * 0.35f;
        float pan = float(-0.6 + 1.2 * smoothstep01(t / 0.2));
        s.l[i] = sw * (0.5f - 0.45f * pan) + tick * 0.5f;
        s.r[i] = sw * (0.5f + 0.45f * pan) + tick * 0.5f;
    }
    s.add_reverb(0.35f, 0.5f, 0.25f);
    s.end_at(0.38, 0.16);
    return s;
}

// Menu click: a crisp tick and a short bright tone with one soft answer from the side, so
// scrolling through the menu stays clean.
Stereo menu() {
    Stereo s(44100, 1.77);
    Biquad hp;
    hp.highpass(44100, 2500, 0.7);
    Rng noise(321);
    std::vector<float> dry(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        double t = s.t(i);
        float click = hp.run(noise.range(-1, 1)) * env_ar(t, 0.0002, 0.0012) * 1.5f;
        float tone = float(std::sin(kTwoPi * 1318.5 * t) + 0.3 * std::sin(kTwoPi * 2637 * t)) * env_ar(t, 0.0008, 0.04);
        dry[i] = click + 0.8f * tone;
    }
    const long echo = std::lround(0.07 * s.rate);
    for (size_t i = 0; i < s.size(); ++i) {
        float e = long(i) >= echo ? 0.25f * dry[i - echo] : 0.f;
        s.l[i] = dry[i] + e;
        s.r[i] = dry[i] - 0.5f * e;
    }
    s.add_reverb(0.3f, 0.5f, 0.2f);
    s.end_at(0.38, 0.18);
    return s;
}

}  // namespace

double smoothstep01(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

void make_effects(const std::string& dat) {
    struct Fx {
        const char* name;
        Stereo (*make)();
        float quality;
        int serial;
        float peak_db;
    };
    const Fx fx[] = {{"nomove.ogg", nomove, 0.6f, 0x7e701, -10.f},
                     {"rowclear.ogg", rowclear, 0.6f, 0x7e702, -5.6f},
                     {"blocdown.ogg", blocdown, 0.6f, 0x7e703, -5.6f},
                     {"turn.ogg", turn, 0.5f, 0x7e704, -5.6f},
                     {"menu.ogg", menu, 0.5f, 0x7e705, -5.0f}};
    // Effects peak near -6 dBFS, so several of them over the music stay clear of full scale.
    for (const Fx& f : fx)
        print_stats(f.name,
                    write_ogg(dat + "/" + f.name, f.make().pcm(), f.quality, f.serial, f.peak_db));
}
