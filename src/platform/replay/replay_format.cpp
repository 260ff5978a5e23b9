// The recording file's framing and its packed stream.
#include "platform/replay/replay_format.h"

#include <bit>
#include <type_traits>

#include "platform/language/messages.h"

namespace tervik::replay {

namespace {

// Probabilities are fractions of 2048, so k_even (1024) is one half. Encoder and decoder share
// these constants, and a changed value makes existing payloads undecodable.
constexpr int k_probability_bits = 11;
// The range is brought back to at least this value after every bit, so range_ >> 11 stays at 8192
// or more and the split keeps its precision.
constexpr std::uint32_t k_top = 1u << 24;
constexpr int k_adapt = 5;
constexpr std::size_t k_max_version_text = 32;

// Low byte first by shifting, so the file is the same whatever the machine's own byte order.
// Cursor::take reads it back.
void put_u16(std::string& out, std::uint16_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_u64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads little-endian numbers and never past the end.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : in_(bytes) {}
    // Sticky: the first read that does not fit sets it and moves to the end, so decode_file can
    // read a run of fields and test once.
    bool short_ = false;
    std::uint64_t take(int count) {
        std::uint64_t v = 0;
        // pos_ never passes the size, so this subtraction cannot wrap.
        if (in_.size() - pos_ < static_cast<std::size_t>(count)) {
            short_ = true;
            pos_ = in_.size();
            return 0;
        }
        for (int i = 0; i < count; ++i) {
            // Through unsigned char first, or a byte above 0x7F would be sign-extended and spill
            // ones into the higher bytes.
            v |= std::uint64_t{static_cast<unsigned char>(in_[pos_ + i])} << (8 * i);
        }
        pos_ += static_cast<std::size_t>(count);
        return v;
    }
    // The result is a view into the input, not a copy; whoever keeps it must copy it, as
    // decode_file does.
    std::string_view bytes(std::size_t count) {
        if (in_.size() - pos_ < count) {
            short_ = true;
            pos_ = in_.size();
            return {};
        }
        const auto v = in_.substr(pos_, count);
        pos_ += count;
        return v;
    }
    std::size_t pos() const { return pos_; }

private:
    std::string_view in_;
    std::size_t pos_ = 0;
};

// Puts the sign in the lowest bit, so small numbers of either sign stay short: 0, -1, 1, -2 become
// 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
// The inverse of zigzag: 5 gives 2 ^ -1, which is -3.
std::int64_t unzigzag(std::uint64_t u) {
    return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
}

// Codes `count` bits, highest first, each under a probability chosen by the bits before it. Nodes
// are numbered from 1, so `probs` needs 2^count entries and entry 0 is unused. The value 5 in
// three bits uses nodes 1, 3 and 6.
template <class C>
std::uint64_t code_tree(C& c, Probability* probs, int count, std::uint64_t value) {
    std::size_t node = 1;
    std::uint64_t out = 0;
    for (int i = count - 1; i >= 0; --i) {
        // A decoder ignores the bit passed in. The path must follow the returned bit, the only one
        // both sides know.
        const unsigned b = c.bit(probs[node], static_cast<unsigned>((value >> i) & 1));
        out = (out << 1) | b;
        node = (node << 1) | b;
    }
    return out;
}

}  // namespace

// The common reflected CRC-32, as in PNG and zlib: one table step per byte, inverted at start and
// end. Empty input gives 0.
std::uint32_t crc32(std::string_view bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The order and widths of the fields are the file format and must match the reads in decode_file.
// A payload above k_max_payload is written as it is but refused on reading.
std::string encode_file(const Header& h, std::string_view payload) {
    std::string out(k_magic);
    put_u16(out, h.format_version);
    put_u16(out, h.rules_version);
    // Cut so that the length fits the single byte written before the text.
    const std::string version = h.game_version.substr(0, k_max_version_text);
    out.push_back(static_cast<char>(version.size()));
    out += version;
    put_u32(out, static_cast<std::uint32_t>(h.score));
    put_u32(out, static_cast<std::uint32_t>(h.rows));
    put_u32(out, static_cast<std::uint32_t>(h.level));
    put_u64(out, static_cast<std::uint64_t>(h.started));
    // The two layouts differ in length here, 32 bytes against 25, so a reader must know the format
    // version before it gets this far.
    if (h.format_version == k_first_format) {
        put_u64(out, h.calls);
        put_u64(out, h.answers);
        put_u64(out, h.passes);
        put_u64(out, h.quit_call);
    } else {
        put_u64(out, h.answers);
        put_u64(out, h.passes);
        put_u64(out, h.quit_point);
        out.push_back(static_cast<char>(h.end));
    }
    put_u32(out, static_cast<std::uint32_t>(payload.size()));
    out += payload;
    // The sum covers everything written so far, magic included, and is computed before its own
    // four bytes are appended.
    put_u32(out, crc32(out));
    return out;
}

namespace {

// The counts of a header that the stream cannot contradict by itself.
bool counts_fit(const Header& h) {
    if (h.passes == 0) return false;
    if (h.format_version == k_first_format) {
        // The quit call is counted from 0, so it must be below the number of calls.
        return h.answers <= h.calls && (h.quit_call == k_no_quit || h.quit_call < h.calls);
    }
    // `end` was cast from a raw byte and may hold a value the enum does not name.
    if (h.end != End::announced && h.end != End::quit && h.end != End::cut) return false;
    const bool quit = h.quit_point != k_no_quit;
    // A quit point is present exactly when the recording ends by quitting. It may equal the total:
    // with 5 answers and 3 passes the points are 0 to 7, and 8 means after all of them.
    return quit == (h.end == End::quit) && (!quit || h.quit_point <= h.answers + h.passes);
}

}  // namespace

// Returns the number as stored, even one decode_file would refuse. Fewer than k_version_end bytes
// give nothing.
std::optional<std::uint16_t> format_version_of(std::string_view head) {
    if (head.size() < k_magic.size() || head.substr(0, k_magic.size()) != k_magic) {
        return std::nullopt;
    }
    Cursor in(head.substr(k_magic.size()));
    const auto version = static_cast<std::uint16_t>(in.take(2));
    if (in.short_) return std::nullopt;
    return version;
}

// The checks run from the outside in: format, length, checksum, then rules version and counts. A
// damaged rules number is thus reported as damage and not as another program's recording. `error`
// is written only on failure.
std::optional<Recording> decode_file(std::string_view bytes, std::string& error, bool check_sum) {
    if (bytes.size() < k_magic.size() || bytes.substr(0, k_magic.size()) != k_magic) {
        error = say("keine Aufzeichnung von Tervik");
        return std::nullopt;
    }
    Cursor in(bytes.substr(k_magic.size()));
    Recording r;
    Header& h = r.header;
    h.format_version = static_cast<std::uint16_t>(in.take(2));
    // With fewer than two bytes the version reads as 0; such a file is left to the truncation
    // message below.
    if (!in.short_ && (h.format_version < k_first_format || h.format_version > k_format_version)) {
        error = say("eine Aufzeichnung im Format %s; dieses Programm liest die Formate %s bis %s",
                    {std::to_string(h.format_version), std::to_string(k_first_format),
                     std::to_string(k_format_version)});
        return std::nullopt;
    }
    h.rules_version = static_cast<std::uint16_t>(in.take(2));
    const auto version_size = static_cast<std::size_t>(in.take(1));
    h.game_version = std::string(in.bytes(version_size));
    // Through the unsigned type, so the stored bits come back as the same signed number:
    // 0xFFFFFFFF is -1.
    h.score = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.take(4)));
    h.rows = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.take(4)));
    h.level = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.take(4)));
    h.started = static_cast<std::int64_t>(in.take(8));
    if (h.format_version == k_first_format) {
        h.calls = in.take(8);
        h.answers = in.take(8);
        h.passes = in.take(8);
        h.quit_call = in.take(8);
    } else {
        h.answers = in.take(8);
        h.passes = in.take(8);
        h.quit_point = in.take(8);
        h.end = static_cast<End>(in.take(1));
    }
    const auto payload_size = static_cast<std::uint32_t>(in.take(4));
    // One test covers every read since the magic word.
    if (in.short_) {
        error = say("die Aufzeichnung ist abgeschnitten");
        return std::nullopt;
    }
    // Tested before the payload is read, or an absurd length would be reported as a truncated
    // file.
    if (payload_size > k_max_payload) {
        error = say("die Aufzeichnung ist beschädigt (ihr Datenstrom wäre %s Bytes lang)",
                    {std::to_string(payload_size)});
        return std::nullopt;
    }
    r.payload = std::string(in.bytes(payload_size));
    // The position just before the checksum, counted from the start of the file. The cursor began
    // after the magic word, so its size is added back.
    const std::size_t summed = k_magic.size() + in.pos();
    const auto sum = static_cast<std::uint32_t>(in.take(4));
    if (in.short_) {
        error = say("die Aufzeichnung ist abgeschnitten");
        return std::nullopt;
    }
    // The checksum was read in full, so summed + 4 is at most the file's size and the subtraction
    // in the message cannot wrap.
    if (summed + 4 != bytes.size()) {
        error = say("die Aufzeichnung ist beschädigt (%s Bytes nach ihrem Ende)",
                    {std::to_string(bytes.size() - summed - 4)});
        return std::nullopt;
    }
    if (check_sum && sum != crc32(bytes.substr(0, summed))) {
        error = say("die Aufzeichnung ist beschädigt (ihre Prüfsumme stimmt nicht)");
        return std::nullopt;
    }
    if (h.rules_version != k_rules_version) {
        error = say("eine Aufzeichnung von Tervik %s, dessen Regeln anders sind als diese",
                    {h.game_version});
        return std::nullopt;
    }
    if (!counts_fit(h)) {
        error = say("die Aufzeichnung ist beschädigt (ihre Zähler passen nicht zusammen)");
        return std::nullopt;
    }
    return r;
}

// --- the range coder ---

unsigned RangeEncoder::bit(Probability& p, unsigned b) {
    // The lower part of the range stands for 0, in proportion to p. Shifting before multiplying
    // keeps the product within 32 bits. The full range with p = 1024 gives 0x7FFFFC00, about half.
    const std::uint32_t bound = (range_ >> k_probability_bits) * p;
    if (b == 0) {
        range_ = bound;
        // Moves p by 1/32 of the way towards the bit seen: 1024 becomes 1056 after a 0 and 992
        // after a 1. Starting from k_even it stays between 31 and 2017, so neither part is ever
        // empty.
        p = static_cast<Probability>(p + (((1u << k_probability_bits) - p) >> k_adapt));
    } else {
        // This may carry into bit 32 of low_; shift_low passes the carry on to bytes not yet
        // written.
        low_ += bound;
        range_ -= bound;
        p = static_cast<Probability>(p - (p >> k_adapt));
    }
    while (range_ < k_top) {
        range_ <<= 8;
        shift_low();
    }
    return b;
}

// Bits without a model: each halves the range, and a 1 takes the upper half. The probabilities are
// left alone.
std::uint64_t RangeEncoder::direct(std::uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        range_ >>= 1;
        if ((value >> i) & 1) low_ += range_;
        while (range_ < k_top) {
            range_ <<= 8;
            shift_low();
        }
    }
    return value;
}

// Moves the top byte of low_ towards the output, holding back what a later carry could still
// change: one cached byte and any run of 0xFF after it. With 0x12 and two 0xFF waiting, a carry
// writes 13 00 00.
void RangeEncoder::shift_low() {
    if (static_cast<std::uint32_t>(low_) < 0xFF000000u || (low_ >> 32) != 0) {
        const auto carry = static_cast<std::uint8_t>(low_ >> 32);
        std::uint8_t temp = cache_;
        do {
            out_.push_back(static_cast<char>(static_cast<std::uint8_t>(temp + carry)));
            temp = 0xFF;
        } while (--cache_size_ != 0);
        cache_ = static_cast<std::uint8_t>((low_ >> 24) & 0xFF);
    }
    ++cache_size_;
    low_ = (low_ & 0x00FFFFFFu) << 8;
}

// Five shifts push out the cached byte and the four bytes of low_. The output is moved away, so
// the encoder is finished after this.
std::string RangeEncoder::finish() {
    for (int i = 0; i < 5; ++i) shift_low();
    return std::move(out_);
}

// Five bytes to match finish(): the first is the encoder's initial zero cache and drops out of the
// 32-bit code_. Only a view is kept, so the bytes must outlive the decoder.
RangeDecoder::RangeDecoder(std::string_view bytes) : in_(bytes) {
    for (int i = 0; i < 5; ++i) code_ = (code_ << 8) | next_byte();
}

// Past the end it supplies zeros and counts them. Decoding never stops by itself; callers have to
// ask overrun().
std::uint8_t RangeDecoder::next_byte() {
    if (pos_ < in_.size()) return static_cast<std::uint8_t>(in_[pos_++]);
    ++overrun_;
    return 0;
}

unsigned RangeDecoder::bit(Probability& p, unsigned) {
    // The split, the adaptation and the refill must mirror RangeEncoder::bit exactly, or every
    // later bit is misread. code_ is the position inside the current range, so below the bound
    // means 0.
    const std::uint32_t bound = (range_ >> k_probability_bits) * p;
    unsigned b;
    if (code_ < bound) {
        range_ = bound;
        p = static_cast<Probability>(p + (((1u << k_probability_bits) - p) >> k_adapt));
        b = 0;
    } else {
        code_ -= bound;
        range_ -= bound;
        p = static_cast<Probability>(p - (p >> k_adapt));
        b = 1;
    }
    while (range_ < k_top) {
        range_ <<= 8;
        code_ = (code_ << 8) | next_byte();
    }
    return b;
}

std::uint64_t RangeDecoder::direct(std::uint64_t, int count) {
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i) {
        range_ >>= 1;
        unsigned b = 0;
        // The upper half means 1, as in RangeEncoder::direct.
        if (code_ >= range_) {
            code_ -= range_;
            b = 1;
        }
        v = (v << 1) | b;
        while (range_ < k_top) {
            range_ <<= 8;
            code_ = (code_ << 8) | next_byte();
        }
    }
    return v;
}

// --- the stream ---

NumberModel::NumberModel() {
    length.fill(k_even);
    // Row n serves numbers n bits long. At most 8 bits follow the leading one, hence 256 contexts.
    for (auto& l : low) l.fill(k_even);
}

// The order is that of k_check_names and of the check models in the stream; a reordering would
// make existing recordings seem to diverge.
std::array<std::int32_t, k_check_fields> check_values(const GameSession& s) {
    // Where every stone lies, placed or in flight, folded into one number (FNV-1a).
    std::uint32_t stones = 2166136261u;
    const auto mix = [&stones](std::int32_t v) {
        // Unsigned, so the multiplication wraps by definition. Each cell goes in as a whole 32-bit
        // number.
        stones = (stones ^ static_cast<std::uint32_t>(v)) * 16777619u;
    };
    for (const auto& arm : s.stone_grid) {
        for (const auto& cell : arm) mix(cell[k_code]);
    }
    for (const auto& arm : s.incoming_grid) {
        for (const auto& cell : arm) mix(cell[0]);
    }
    return {s.score,
            s.rows_total,
            s.level,
            s.rotation,
            s.game_state,
            s.menu_screen,
            static_cast<std::int32_t>(stones)};
}

// Writer and reader must start from equal probabilities and then make the same calls in the same
// order. The coder is held by reference and must outlive this object.
template <class C>
StreamCoder<C>::StreamCoder(C& coder) : c_(coder) {
    check_changed_.fill(k_even);
    for (auto& k : keys_) k.fill(k_even);
    flags_.fill(k_even);
}

// A difference of 16 becomes 32 by zigzag, six bits long: the length 6 goes through one tree, the
// five bits below the leading one through another. The leading one is implied and put back at the
// end.
template <class C>
std::int64_t StreamCoder<C>::code_number(NumberModel& m, std::int64_t v) {
    const std::uint64_t u = zigzag(v);
    // Lengths up to 63 bits can be coded; a reader meeting more than the 33 a difference of two
    // 32-bit numbers needs is reading damage.
    const auto length = static_cast<int>(
        code_tree(c_, m.length.data(), 6, static_cast<std::uint64_t>(std::bit_width(u))));
    if (length > 33) {
        // Only the decoder has this member, so the test must be made at compile time.
        if constexpr (std::is_same_v<C, RangeDecoder>) c_.damaged = true;
        return 0;
    }
    if (length == 0) return 0;
    const int rest = length - 1;
    const std::uint64_t low_mask = rest == 0 ? 0 : (std::uint64_t{1} << rest) - 1;
    std::uint64_t low;
    // Up to nine bits, thus values from -256 to 255, the low bits fit the 256 contexts of a row.
    if (length <= 9) {
        low = code_tree(c_, m.low[static_cast<std::size_t>(length)].data(), rest, u & low_mask);
    } else {
        // Long numbers (a clock that jumped, a hash) are rare and noise-like: no model helps.
        low = c_.direct(u & low_mask, rest);
    }
    return unzigzag((std::uint64_t{1} << rest) | low);
}

// Codes the step from the last reading. The first reading in a pass has its own model, so the wait
// between passes and the small steps within one do not blur each other; end_pass() switches back.
template <class C>
std::int32_t StreamCoder<C>::millis(std::int32_t value) {
    NumberModel& m = first_in_pass_ ? clock_first_ : clock_next_;
    first_in_pass_ = false;
    const std::int64_t delta = code_number(m, std::int64_t{value} - last_millis_);
    // Added as unsigned, so a clock passing from 2147483647 to the lowest negative number comes
    // back right without signed overflow.
    last_millis_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(last_millis_) +
                                             static_cast<std::uint32_t>(delta));
    return last_millis_;
}

template <class C>
bool StreamCoder<C>::key_down(int code, bool value) {
    // The mask keeps any code inside the table; codes 256 apart share a slot.
    const auto k = static_cast<std::size_t>(code & 0xFF);
    // A held key is most likely still held: the context is the key's last answer.
    auto& p = keys_[k][key_state_[k] ? 1 : 0];
    key_state_[k] = c_.bit(p, value ? 1 : 0) != 0;
    return key_state_[k];
}

template <class C>
std::int32_t StreamCoder<C>::next_char(std::int32_t value) {
    return static_cast<std::int32_t>(code_number(chars_, value));
}

// The player asks with 0 for focus loss, 1 for a read and 2 for a write; each has its own
// probability.
template <class C>
bool StreamCoder<C>::flag(int which, bool value) {
    return c_.bit(flags_[static_cast<std::size_t>(which & 3)], value ? 1 : 0) != 0;
}

template <class C>
std::int32_t StreamCoder<C>::number(std::int32_t value) {
    return static_cast<std::int32_t>(code_number(numbers_, value));
}

template <class C>
std::string StreamCoder<C>::text(std::string value) {
    const auto size = code_number(texts_, static_cast<std::int64_t>(value.size()));
    // Held to 1 MiB before anything is allocated, since a damaged stream can name any length.
    if (size < 0 || size > (1 << 20)) {
        if constexpr (std::is_same_v<C, RangeDecoder>) c_.damaged = true;
        return {};
    }
    std::string out(static_cast<std::size_t>(size), '\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A reader passes an empty string, so there is nothing to index; the decoder ignores the
        // value anyway.
        const std::uint64_t in = i < value.size() ? static_cast<unsigned char>(value[i]) : 0;
        out[i] = static_cast<char>(c_.direct(in, 8));
        if constexpr (std::is_same_v<C, RangeDecoder>) {
            // Stops at once where the input has run out, rather than filling the rest with made-up
            // zeros.
            if (c_.overrun()) return {};
        }
    }
    return out;
}

// One bit per field says whether it changed, and only then does a difference follow. If only the
// score goes from 100 to 140, that is seven bits and the number 40. The player passes its own
// values, which the decoder ignores, and compares them with the recorded ones returned.
template <class C>
std::array<std::int32_t, k_check_fields> StreamCoder<C>::check(
    const std::array<std::int32_t, k_check_fields>& v) {
    for (std::size_t i = 0; i < k_check_fields; ++i) {
        const bool changed = c_.bit(check_changed_[i], v[i] != last_check_[i] ? 1 : 0) != 0;
        if (changed) {
            const std::int64_t delta =
                code_number(check_models_[i], std::int64_t{v[i]} - last_check_[i]);
            last_check_[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(last_check_[i]) +
                                                       static_cast<std::uint32_t>(delta));
        }
    }
    return last_check_;
}

// Writes the record or, with a decoder, overwrites `s` field by field. The order of visit_fields
// is therefore part of the format. Bounds are not tested here; the player checks them afterwards.
template <class C>
void StreamCoder<C>::session(GameSession& s) {
    visit_fields(s, [this](const char*, auto& v, Bounds) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
            v = text(v);
        } else if constexpr (std::is_same_v<T, ParkMiller>) {
            // Coded as a plain number, as the first format wrote it after the record.
            v = ParkMiller(number(v.state()));
        } else {
            v = static_cast<std::int32_t>(code_number(snapshot_, v));
        }
    });
    // The clock stream goes on from the game's own clock, not from zero.
    last_millis_ = s.tick_clock;
    // The first pass is coded as changes from this start. It must follow the visit, because a
    // reader has the fields only then.
    last_check_ = check_values(s);
}

// The members are defined in this file alone; these two lines provide what the header declares
// extern.
template class StreamCoder<RangeEncoder>;
template class StreamCoder<RangeDecoder>;

}  // namespace tervik::replay
