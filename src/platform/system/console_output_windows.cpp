// A window program gets no console: its stdout goes nowhere unless redirected. Attaching to the
// console of the shell that started it lets `tervik.exe --replay FILE --verify` print its line.
#include <windows.h>

#include <cstdio>

#include "platform/system/console_output.h"

namespace tervik {

namespace {

bool redirected(DWORD which) {
    const HANDLE h = ::GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void use_parent_console() {
    const bool out = redirected(STD_OUTPUT_HANDLE);
    const bool err = redirected(STD_ERROR_HANDLE);
    if (out && err) return;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started from Explorer: no console
    if (!out) std::freopen("CONOUT$", "w", stdout);
    if (!err) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace tervik
