// Arbitrary bytes as a recording. The reader must refuse or accept without crashing, and an
// accepted recording, checksum or not, must replay to some end on the real rules without a
// crash, an endless loop or a sanitizer's complaint: what a player double-clicks may be anything.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/headless/headless_platform.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_platform.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tervik::replay;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::string error;
    const auto strict = decode_file(bytes, error);
    check(strict.has_value() == error.empty());
    // A file the strict reader takes also passes without the checksum, and reads the same.
    std::string loose_error;
    const auto loose = decode_file(bytes, loose_error, false);
    if (strict) check(loose && loose->payload == strict->payload);

    // Past the checksum, so the fuzzer reaches the stream and the game it starts.
    if (loose) {
        tervik::HeadlessPlatform headless;
        headless.record_draws = false;
        const Outcome o = play_recording(*loose, headless, Mode::verify);
        check(o.end != Outcome::End::left);
        check(o.end == Outcome::End::as_recorded || !o.message.empty());
    }
    // Whatever the stream was, a file written from it reads back the same.
    if (loose) {
        const std::string again = encode_file(loose->header, loose->payload);
        std::string again_error;
        const auto back = decode_file(again, again_error);
        check(back && back->payload == loose->payload &&
              back->header.passes == loose->header.passes);
    }
    return 0;
}
