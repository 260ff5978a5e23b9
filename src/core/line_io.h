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

}  // namespace tervik
