// Verification, on the same rules and replay code as the game's --verify.
#include "server/verify.h"

#include <openssl/evp.h>

#include "core/shell/main_loop.h"
#include "platform/forwarding_platform.h"
#include "platform/replay/replay_platform.h"
#include "platform/verify_platform.h"

namespace tervik::server {
namespace {

struct OutOfTime {};
struct RulesFailed {
    std::string message;
};

// Sits between the replaying platform and the rules: the rules ask it something at every pass,
// so the deadline is seen within a frame's work. A rule's fatal error ends this game only, not
// the server.
class DeadlinePlatform final : public ForwardingPlatform {
public:
    DeadlinePlatform(Platform& inner, std::chrono::steady_clock::time_point deadline)
        : ForwardingPlatform(inner), deadline_(deadline) {}

    void pass_started() override {
        check();
        inner_.pass_started();
    }
    std::int32_t millis() override {
        check();
        return inner_.millis();
    }
    bool key_down(int code) override {
        check();
        return inner_.key_down(code);
    }
    std::int32_t next_char() override {
        check();
        return inner_.next_char();
    }
    [[noreturn]] void fatal(std::string_view message) override {
        throw RulesFailed{std::string(message)};
    }

private:
    void check() const {
        // The clock is read once in a while: a replay asks thousands of questions a second.
        if ((++calls_ & 63) == 0 && std::chrono::steady_clock::now() > deadline_) throw OutOfTime{};
    }
    std::chrono::steady_clock::time_point deadline_;
    mutable std::uint32_t calls_ = 0;
};

std::string sha256_hex(std::string_view a, std::string_view b) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    EVP_DigestUpdate(ctx, a.data(), a.size());
    EVP_DigestUpdate(ctx, b.data(), b.size());
    EVP_DigestFinal_ex(ctx, digest, &size);
    EVP_MD_CTX_free(ctx);
    static constexpr char k_hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += k_hex[digest[i] >> 4];
        out += k_hex[digest[i] & 15];
    }
    return out;
}

}  // namespace

Verdict verify_recording(std::string_view bytes, std::chrono::milliseconds limit) {
    Verdict v;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string error;
    const auto recording = replay::decode_file(bytes, error);
    if (!recording) {
        v.error = error;
        return v;
    }
    const replay::Header& h = recording->header;
    // A closed window or a run that simply stopped leaves a game that was never finished: its
    // score is only where the player left off.
    const bool finished = h.format_version == replay::k_first_format
                              ? h.quit_call == replay::k_no_quit
                              : h.end == replay::End::announced;
    if (!finished) {
        v.error = "the game in the recording was not played to its end";
        return v;
    }
    VerifyPlatform resources;
    replay::Outcome outcome;
    try {
        outcome = replay::play_recording(*recording, resources, replay::Mode::verify,
                                         [deadline](GameSession& s, Platform& p) {
                                             DeadlinePlatform timed(p, deadline);
                                             run_main_loop(s, timed);
                                         });
    } catch (const OutOfTime&) {
        v.error = "the game took too long to replay";
        return v;
    } catch (const RulesFailed& e) {
        v.error = "the game does not replay: " + e.message;
        return v;
    }
    if (outcome.end != replay::Outcome::End::as_recorded) {
        v.error = "the game does not replay to its recorded end: " + outcome.message;
        return v;
    }
    v.ranked = true;
    v.score = outcome.score;
    v.rows = outcome.rows;
    v.level = outcome.level;
    v.played = h.started;
    // The answers the rules were given are the game; the moment and program version in the
    // header are not, so a game stamped again is still the same game.
    v.key = sha256_hex("format " + std::to_string(h.format_version) + "\n", recording->payload);
    return v;
}

}  // namespace tervik::server
