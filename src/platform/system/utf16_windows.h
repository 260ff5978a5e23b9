// Windows names files in UTF-16; the game's paths are UTF-8.
#pragma once

#include <windows.h>

#include <string>

namespace tervik {

inline std::wstring wide_path(const std::string& utf8) {
    // The API rejects a length of zero, so empty text never reaches it.
    if (utf8.empty()) return {};
    // Measures first: n counts UTF-16 units without a terminator, since the length is explicit;
    // "ä", two bytes, gives 1.
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// An unpaired surrogate, which Windows permits in file names, becomes U+FFFD, so such a name
// doesn't survive the round trip.
inline std::string utf8_path(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                          nullptr, nullptr);
    return out;
}

}  // namespace tervik
