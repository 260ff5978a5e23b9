// Reading the score file and rewriting it safely on Windows: temporary file, flush, and a
// replacing move with write-through, retried while another program holds the file for a moment;
// in place where the folder is not ours to write.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/system/file_store.h"
#include "platform/system/file_store_shared.h"
#include "platform/system/utf16_windows.h"

namespace tervik {

namespace {

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (ok()) ::CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    bool ok() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }

private:
    HANDLE h_;
};

// A regular file on disk, or nothing: a folder, a device or a pipe is never opened for reading
// or writing here (opening a pipe could wait for a writer).
HANDLE open_regular(const std::wstring& path, DWORD access) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        (attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        return INVALID_HANDLE_VALUE;
    }
    // Others may go on reading, and a save of ours may move a new file over this one meanwhile.
    HANDLE h =
        ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

bool write_all(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(h, bytes.data(), want, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// The whole old file, which must be closed before a new one can be moved over it.
std::optional<std::string> read_all(HANDLE file) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size) || size.QuadPart > (std::int64_t{1} << 30))
        return std::nullopt;
    std::string content(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        DWORD n = 0;
        const auto want =
            static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 20));
        if (!::ReadFile(file, content.data() + done, want, &n, nullptr)) return std::nullopt;
        if (n == 0) break;  // it shrank meanwhile; what is left is all there is
        done += n;
    }
    content.resize(done);
    return content;
}

std::wstring folder_of(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L".";
    return path.substr(0, slash == 0 || (slash == 2 && path[1] == L':') ? slash + 1 : slash);
}

// A new temporary file beside the target, opened without sharing: while a save holds it, the
// start-up clean-up of another game in the same folder cannot delete it. So it is held from its
// creation until it has its final name (rename_held) or is gone (delete_held): closed any
// earlier, even for the moment before a move, it is fair game for that clean-up.
HANDLE make_temp(const std::wstring& folder, std::wstring& temp, DWORD& error) {
    LARGE_INTEGER seed{};
    ::QueryPerformanceCounter(&seed);
    auto state = static_cast<std::uint64_t>(seed.QuadPart) ^ ::GetCurrentProcessId();
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = folder + L"\\" + std::wstring(k_save_temp_prefix.begin(), k_save_temp_prefix.end());
        for (int i = 0; i < 6; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            temp += static_cast<wchar_t>(
                k_save_temp_letters[(state >> 33) % k_save_temp_letters.size()]);
        }
        HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return INVALID_HANDLE_VALUE;
}

// Renames the file open in `file` (with DELETE access) to `target`, through that handle, so the
// file is never let go under its temporary name. Never replaces an existing file unless
// `replace`.
bool rename_held(HANDLE file, const std::wstring& target, bool replace) {
    // The rename wants a full path; a relative one would be taken from the file's own folder.
    const DWORD length = ::GetFullPathNameW(target.c_str(), 0, nullptr, nullptr);
    if (length == 0) return false;
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(target.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) return false;
    full.resize(written);
    const std::size_t bytes = sizeof(FILE_RENAME_INFO) + full.size() * sizeof(wchar_t);
    std::vector<std::uint64_t> buffer((bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(full.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, full.c_str(), (full.size() + 1) * sizeof(wchar_t));
    return ::SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(bytes)) != 0;
}

// Removes the held temporary file when it is closed.
void delete_held(HANDLE file) {
    FILE_DISPOSITION_INFO gone{};
    gone.DeleteFile = TRUE;
    ::SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);
}

constexpr int k_move_attempts = 10;
constexpr DWORD k_move_retry_ms = 50;

// A virus scanner or an indexer may hold the table for a moment: these clear by themselves.
bool is_passing_error(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

Replaced replace_file(const std::wstring& target, std::string_view content) {
    std::wstring temp;
    DWORD error = 0;
    const Handle file(make_temp(folder_of(target), temp, error));
    if (!file.ok()) return error == ERROR_ACCESS_DENIED ? Replaced::not_possible : Replaced::failed;
    const bool written = write_all(file.get(), content) && ::FlushFileBuffers(file.get());
    for (int attempt = 0; written && attempt < k_move_attempts; ++attempt) {
        if (rename_held(file.get(), target, true)) {
            // As a move with write-through would: the new name is on the disk before we return.
            ::FlushFileBuffers(file.get());
            return Replaced::done;
        }
        if (!is_passing_error(::GetLastError())) break;
        ::Sleep(k_move_retry_ms);
    }
    delete_held(file.get());
    return Replaced::failed;
}

// Opens the table, waiting out another program that holds it for a moment.
HANDLE open_regular_patiently(const std::wstring& path, DWORD access) {
    for (int attempt = 0;; ++attempt) {
        HANDLE h = open_regular(path, access);
        if (h != INVALID_HANDLE_VALUE || attempt + 1 >= k_move_attempts ||
            !is_passing_error(::GetLastError())) {
            return h;
        }
        ::Sleep(k_move_retry_ms);
    }
}

bool write_in_place(HANDLE file, std::string_view bytes) {
    LARGE_INTEGER start{};
    return ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && write_all(file, bytes) &&
           ::FlushFileBuffers(file);
}

}  // namespace

std::optional<std::string> read_file_lines(const std::string& path, std::size_t max_lines) {
    const Handle file(open_regular(wide_path(path), GENERIC_READ));
    if (!file.ok()) return std::nullopt;
    return read_lines(
        [&](char* buffer, std::size_t size) -> std::optional<std::size_t> {
            DWORD n = 0;
            if (!::ReadFile(file.get(), buffer, static_cast<DWORD>(size), &n, nullptr)) {
                return std::nullopt;
            }
            return n;
        },
        max_lines);
}

bool overwrite_file_start_safely(const std::string& path, std::string_view bytes) {
    const std::wstring target = wide_path(path);
    // A read-only table is the player's choice; a move over it would ignore that.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return false;
    }
    std::optional<std::string> content;
    {
        const Handle old(open_regular_patiently(target, GENERIC_READ));
        if (!old.ok()) return false;
        content = read_all(old.get());
    }
    if (!content) return false;
    // The new start, and whatever of the old file lies beyond it.
    if (content->size() > bytes.size()) {
        content->replace(0, bytes.size(), bytes);
    } else {
        content->assign(bytes);
    }
    return save_succeeded(replace_file(target, *content), [&] {
        const Handle old(open_regular_patiently(target, GENERIC_WRITE));
        return old.ok() && write_in_place(old.get(), bytes);
    });
}

bool write_file_safely(const std::string& path, std::string_view bytes) {
    return replace_file(wide_path(path), bytes) == Replaced::done;
}

std::size_t remove_leftover_save_files(const std::string& path) {
    const std::wstring folder = folder_of(wide_path(path));
    WIN32_FIND_DATAW found{};
    const std::wstring pattern =
        folder + L"\\" + std::wstring(k_save_temp_prefix.begin(), k_save_temp_prefix.end()) + L"*";
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    std::size_t removed = 0;
    do {
        const bool plain_file =
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                       FILE_ATTRIBUTE_DEVICE)) == 0;
        // A running save holds its file open without sharing, so deleting it fails.
        if (plain_file && is_save_temp_name(found.cFileName) &&
            ::DeleteFileW((folder + L"\\" + found.cFileName).c_str())) {
            ++removed;
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return removed;
}

bool anything_at(const std::string& path) {
    // Not followed: a link that leads nowhere is something too.
    return ::GetFileAttributesW(wide_path(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool create_file_exclusively(const std::string& path, std::string_view bytes) {
    if (anything_at(path)) return true;
    const std::wstring target = wide_path(path);
    std::wstring temp;
    DWORD error = 0;
    const Handle file(make_temp(folder_of(target), temp, error));
    if (!file.ok()) return false;
    // Not replacing: a table that appeared meanwhile is never replaced.
    const bool made = write_all(file.get(), bytes) && ::FlushFileBuffers(file.get()) &&
                      rename_held(file.get(), target, false);
    if (made) {
        ::FlushFileBuffers(file.get());
    } else {
        delete_held(file.get());
    }
    return made || anything_at(path);
}

}  // namespace tervik
