/* Holds Wine's desktop up for a whole test run, and says when it is ready.
 *
 * Wine's server closes a desktop one second after the last ordinary program on it ends: its
 * explorer gets WM_CLOSE and goes, and the next program to want a window starts a new one. A run
 * of short tests, two at a time, passes through many such gaps, and every new desktop is a race:
 * a test that asks for its windows while one desktop goes and the next comes keeps the handles it
 * was given for the rest of its thread's life, and SDL's message-only helper window then fails
 * with "Invalid window handle", however often SDL is started again in that thread.
 *
 * This program is an ordinary program on the desktop that stays until it is killed, so the
 * desktop never closes during the run. It prints "ready" once a message-only window can be made
 * from a fresh thread, which is the state the tests need; it prints "not ready" and exits 1 when
 * that has not come within its deadline. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

static LRESULT CALLBACK holder_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    /* Asked to close (a desktop closing, a wineserver -k), it stays until it is killed. */
    if (message == WM_CLOSE) return 0;
    return DefWindowProcW(window, message, w, l);
}

static const wchar_t holder_class[] = L"TervikTestDesktopHolder";

/* A thread's first window call fixes the desktop handles it keeps, so each look is a new
 * thread: one that makes its message-only window is what a test starting now would see. */
static DWORD WINAPI try_message_window(void* result) {
    HWND window = CreateWindowExW(0, holder_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                                  GetModuleHandleW(NULL), NULL);
    *(HWND*)result = window;
    if (window) DestroyWindow(window);
    return 0;
}

static int message_window_works(void) {
    HWND window = NULL;
    HANDLE thread = CreateThread(NULL, 0, try_message_window, &window, 0, NULL);
    if (!thread) return 0;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return window != NULL;
}

int main(int argc, char** argv) {
    const DWORD deadline_ms = argc > 1 ? (DWORD)atoi(argv[1]) * 1000 : 120000;
    WNDCLASSW wc = {0};
    wc.lpfnWndProc = holder_proc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = holder_class;
    if (!RegisterClassW(&wc)) {
        printf("not ready: class not registered (%lu)\n", GetLastError());
        return 1;
    }
    /* Starts the desktop's explorer if there is none, and waits for it. */
    GetDesktopWindow();

    const DWORD start = GetTickCount();
    while (!message_window_works()) {
        if (GetTickCount() - start > deadline_ms) {
            printf("not ready: no message-only window after %lu ms\n", GetTickCount() - start);
            return 1;
        }
        Sleep(50);
    }
    /* A window of its own keeps the program on the desktop, as a player's program would be. */
    CreateWindowExW(0, holder_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    printf("ready after %lu ms\n", GetTickCount() - start);
    fflush(stdout);

    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
