// Reading text line by line the way the game's files are written: one byte per character,
// a line ends at a line feed, a zero byte or the end, and carriage returns are dropped.
#pragma once

#include <string>
#include <string_view>

namespace tervik {

class LineReader {
public:
    explicit LineReader(std::string_view bytes) : bytes_(bytes) {}

    bool at_end() const { return pos_ >= bytes_.size(); }

    std::string read_line() {
        std::string line;
        while (pos_ < bytes_.size()) {
            const char c = bytes_[pos_++];
            if (c == '\n' || c == '\0') break;
            if (c != '\r') line.push_back(c);
        }
        return line;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Where the first `lines` line ends of `bytes` lie: the position just past the last of them, or
// npos when the bytes hold fewer, with `lines` then counted down by the ones they do hold.
inline std::size_t end_of_lines(std::string_view bytes, std::size_t& lines) {
    if (lines == 0) return 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if ((bytes[i] == '\n' || bytes[i] == '\0') && --lines == 0) return i + 1;
    }
    return std::string_view::npos;
}

}  // namespace tervik
