/*
 * Filters, a stereo reverb and a Vorbis encoder that checks its own output. The biquad methods
 * only set coefficients, while the header's run() applies them and keeps the signal state.
 * write_ogg scales the samples, has encode write the file, then decodes it again through
 * read_ogg_stats. If the decoded peak is over the limit, it turns the samples down and repeats,
 * because lossy coding can move peaks in ways the input does not show.
 */
#include "audio.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

// Dividing by a0 here lets run() skip that term. z1 and z2 stay untouched, so a filter can be
// retuned in mid-signal without losing its state. Needs q above 0 and f below half the rate. Gain
// is 1 at 0 Hz.
void Biquad::lowpass(double rate, double f, double q) {
    double w = kTwoPi * f / rate, c = std::cos(w), al = std::sin(w) / (2 * q), a0 = 1 + al;
    b0 = (1 - c) / 2 / a0;
    b1 = (1 - c) / a0;
    b2 = b0;
    a1 = -2 * c / a0;
    a2 = (1 - al) / a0;
}

void Biquad::highpass(double rate, double f, double q) {
    double w = kTwoPi * f / rate, c = std::cos(w), al = std::sin(w) / (2 * q), a0 = 1 + al;
    b0 = (1 + c) / 2 / a0;
    b1 = -(1 + c) / a0;
    b2 = b0;
    a1 = -2 * c / a0;
    a2 = (1 - al) / a0;
}

// b1 = 0 and b2 = -b0 cancel both 0 Hz and half the rate; a higher q narrows the band around f.
void Biquad::bandpass(double rate, double f, double q) {
    double w = kTwoPi * f / rate, c = std::cos(w), al = std::sin(w) / (2 * q), a0 = 1 + al;
    b0 = al / a0;
    b1 = 0;
    b2 = -al / a0;
    a1 = -2 * c / a0;
    a2 = (1 - al) / a0;
}

Reverb::Reverb(double rate, float room, float damp, int spread) {
    static const int comb_len[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int ap_len[4] = {556, 441, 341, 225};
    double k = rate / 44100.0;
    for (int s = 0; s < 2; ++s) {
        // Lengths are in samples at 44100 Hz. At 22050 Hz the first comb gets 1116 * 0.5 + 1 = 559
        // samples on the left and, with spread 23, 570 on the right; the differing delays
        // decorrelate the sides. The + 1 keeps a buffer from being empty, which run() relies on
        // when it indexes.
        for (int i = 0; i < 8; ++i) combs_[s][i].buf.assign(size_t((comb_len[i] + s * spread) * k) + 1, 0.f);
        for (int i = 0; i < 4; ++i) aps_[s][i].buf.assign(size_t((ap_len[i] + s * spread) * k) + 1, 0.f);
    }
    // Room 0..1 maps to 0.70..0.98. The loop gain must stay below 1 or the tail never decays.
    feedback_ = room * 0.28f + 0.7f;
    damp_ = damp * 0.4f;
}

void Reverb::run(float in, float& l, float& r) {
    float x = in * 0.015f;
    float out[2];
    for (int s = 0; s < 2; ++s) {
        float acc = 0;
        for (Comb& c : combs_[s]) {
            float y = c.buf[c.i];
            // A one-pole low-pass inside the feedback loop, so high frequencies die away faster as
            // damp_ rises.
            c.store = y * (1 - damp_) + c.store * damp_;
            c.buf[c.i] = x + c.store * feedback_;
            if (++c.i == c.buf.size()) c.i = 0;
            acc += y;
        }
        for (Allpass& a : aps_[s]) {
            float b = a.buf[a.i];
            a.buf[a.i] = acc + b * 0.5f;
            // Needs the incoming acc, so the buffer write above must come first.
            acc = b - acc;
            if (++a.i == a.buf.size()) a.i = 0;
        }
        out[s] = acc;
    }
    l = out[0];
    r = out[1];
}

namespace {

void encode(const std::string& path, const Pcm& pcm, float quality, int serial) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.rate, quality) != 0)
        throw std::runtime_error("vorbis_encode_init_vbr failed for " + path);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet hdr, hdr_comm, hdr_code;
    vorbis_analysis_headerout(&vd, &vc, &hdr, &hdr_comm, &hdr_code);
    ogg_stream_packetin(&os, &hdr);
    ogg_stream_packetin(&os, &hdr_comm);
    ogg_stream_packetin(&os, &hdr_code);
    ogg_page og;
    // Flushing puts the three headers on pages of their own, since Vorbis requires audio to begin
    // on a fresh page.
    while (ogg_stream_flush(&os, &og)) {
        std::fwrite(og.header, 1, og.header_len, f);
        std::fwrite(og.body, 1, og.body_len, f);
    }
    auto drain = [&]() {
        ogg_packet op;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    std::fwrite(og.header, 1, og.header_len, f);
                    std::fwrite(og.body, 1, og.body_len, f);
                }
            }
        }
    };
    const size_t frames = pcm.frames(), chunk = 1024;
    for (size_t pos = 0; pos < frames; pos += chunk) {
        size_t n = std::min(chunk, frames - pos);
        float** buf = vorbis_analysis_buffer(&vd, int(n));
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < pcm.channels; ++c) buf[c][i] = pcm.s[(pos + i) * pcm.channels + c];
        vorbis_analysis_wrote(&vd, int(n));
        drain();
    }
    // Zero samples tells the encoder the stream has ended; the drain after it collects the
    // remaining blocks.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og)) {
        std::fwrite(og.header, 1, og.header_len, f);
        std::fwrite(og.body, 1, og.body_len, f);
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::fclose(f);
}

float peak_of(const Pcm& p) {
    float m = 0;
    for (float v : p.s) m = std::max(m, std::fabs(v));
    return m;
}

}  // namespace

OggStats read_ogg_stats(const std::string& path) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) throw std::runtime_error("cannot decode " + path);
    OggStats st;
    vorbis_info* vi = ov_info(&vf, -1);
    st.rate = vi->rate;
    st.channels = vi->channels;
    st.pcm_total = ov_pcm_total(&vf, -1);
    st.seconds = ov_time_total(&vf, -1);
    double sum = 0, peak = 0;
    long long n = 0;
    int section = 0;
    for (;;) {
        float** pcm;
        long got = ov_read_float(&vf, &pcm, 4096, &section);
        if (got <= 0) break;
        for (int c = 0; c < st.channels; ++c)
            for (long i = 0; i < got; ++i) {
                double v = pcm[c][i];
                sum += v * v;
                peak = std::max(peak, std::fabs(v));
                // Float decoding keeps values beyond full scale, so overshoot is visible here.
                if (std::fabs(v) >= 1.0) st.clipped = true;
            }
        n += got * st.channels;
    }
    ov_clear(&vf);
    st.peak_db = float(20 * std::log10(std::max(peak, 1e-9)));
    // Mean square takes 10 * log10, where the peak takes 20. Both floors come out at -180 dB, so
    // silence never reaches log10(0).
    st.rms_db = float(10 * std::log10(std::max(sum / std::max<long long>(n, 1), 1e-18)));
    return st;
}

OggStats write_ogg(const std::string& path, Pcm pcm, float quality, int serial, float peak_db) {
    float p = peak_of(pcm);
    // Also catches an empty buffer, whose peak is 0, before the division below.
    if (p <= 0) throw std::runtime_error("silent sound " + path);
    float target = db_to_gain(peak_db - 0.4f);  // head-room for the codec's overshoot
    for (float& v : pcm.s) v *= target / p;
    for (int attempt = 0; attempt < 6; ++attempt) {
        encode(path, pcm, quality, serial);
        OggStats st = read_ogg_stats(path);
        if (st.peak_db <= peak_db && !st.clipped) return st;
        // Aims 0.1 dB under the limit: with a limit of -5.6 and a measured -5.3, the change is
        // -0.4 dB, a factor of about 0.955. Corrections accumulate in pcm, this function's own
        // copy.
        float fix = db_to_gain(peak_db - st.peak_db - 0.1f);
        for (float& v : pcm.s) v *= fix;
    }
    throw std::runtime_error("could not keep the peak of " + path + " under the limit");
}

void print_stats(const std::string& name, const OggStats& s) {
    std::printf("  %-22s %d ch %6ld Hz %9lld frames %9.4f s  peak %6.2f dBFS  rms %6.2f dBFS%s\n", name.c_str(),
                s.channels, s.rate, s.pcm_total, s.seconds, s.peak_db, s.rms_db, s.clipped ? "  CLIPPED" : "");
}
