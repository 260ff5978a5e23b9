// The score folder in the browser lasts in IndexedDB (in the layout emscripten's IDBFS uses):
// filled from it at start, and each save's table written back in one transaction, so an interrupted
// save leaves the old table or the new one there, as the rename does on a disk. A tab can be closed
// at any moment without asking the game, so every table about to be saved (and the name entry's, at
// each letter) is first noted in localStorage, which writes at once, and folded into the table at
// the next start.
//
// Several tabs of the site share one table: a save merges with what another tab saved since this
// one read it, under a lock all tabs take, and a tab's notes are folded only once it is closed.
#include <emscripten.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "core/shell/shell.h"
#include "platform/system/score_sync.h"

namespace tervik {

namespace {

// Where the store's bytes pass between the page's code and ours: outside the kept folder.
constexpr const char* k_scratch = "/tmp/tervik-store";

// Whether the browser gave us lasting storage; decided once, at the start.
bool store_works = false;
// The latest table about to be saved, and the file it replaces, as noted.
std::string noted_base;
std::string noted_table;

// The JavaScript below is no C++ to format.
// clang-format off
EM_JS(void, install_store, (), {
    const latin1 = (bytes) => {
        let s = "";
        for (let i = 0; i < bytes.length; i += 4096)
            s += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
        return s;
    };
    const bytesOf = (s) => Uint8Array.from(s, (c) => c.charCodeAt(0));
    // One id per page: its notes carry it, and a lock in its name lives as long as the page.
    const page = Date.now().toString(36) + Math.random().toString(36).slice(2);
    const noteKey = 'tervik-unsaved-' + page;
    if (navigator.locks) {
        navigator.locks.request('tervik-page-' + page, () => new Promise(() => {})).catch(() => {});
    }
    const db = (folder) => new Promise((resolve, reject) => {
        const open = indexedDB.open(folder, 21);
        open.onupgradeneeded = () => {
            open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp',
                                                                  { unique: false });
        };
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
    });
    Module['tervikStore'] = {
        latin1, bytesOf,
        // Everything that reads and writes the kept table runs under this lock, in every tab.
        lock: () => new Promise((granted) => {
            if (!navigator.locks) return granted(() => {});
            navigator.locks.request('tervik-scores', () => new Promise((release) => granted(release)))
                .catch(() => granted(() => {}));
        }),
        note: (path, base, table) => {
            try {
                localStorage.setItem(noteKey, JSON.stringify({ path, base, table }));
            } catch (e) {
                // Refused or full: the save itself still goes on.
            }
        },
        forget: () => {
            try { localStorage.removeItem(noteKey); } catch (e) {}
        },
        // Notes of pages that are closed (their lock is gone), oldest first.
        leftovers: async () => {
            let held = new Set();
            if (navigator.locks) {
                try {
                    held = new Set((await navigator.locks.query()).held.map((l) => l.name));
                } catch (e) {}
            }
            const out = [];
            try {
                for (let i = 0; i < localStorage.length; i++) {
                    const key = localStorage.key(i);
                    if (!key || !key.startsWith('tervik-unsaved-') || key === noteKey) continue;
                    if (held.has('tervik-page-' + key.slice('tervik-unsaved-'.length))) continue;
                    try {
                        out.push(Object.assign({ key }, JSON.parse(localStorage.getItem(key))));
                    } catch (e) {
                        localStorage.removeItem(key);
                    }
                }
            } catch (e) {}
            return out;
        },
        get: async (folder, path) => {
            const d = await db(folder);
            try {
                return await new Promise((resolve, reject) => {
                    const get = d.transaction('FILE_DATA').objectStore('FILE_DATA').get(path);
                    get.onsuccess = () => resolve(get.result ? get.result.contents : null);
                    get.onerror = () => reject(get.error);
                });
            } finally {
                d.close();
            }
        },
        // The files kept under `folder`, as [path, bytes].
        all: async (folder) => {
            const d = await db(folder);
            try {
                return await new Promise((resolve, reject) => {
                    const out = [];
                    const walk = d.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
                    walk.onsuccess = () => {
                        const at = walk.result;
                        if (!at) return resolve(out);
                        const key = String(at.key);
                        const entry = at.value;
                        if (key.startsWith(folder + '/') && entry && entry.contents &&
                            (entry.mode & 61440) === 32768) {
                            out.push([key, entry.contents]);
                        }
                        at.continue();
                    };
                    walk.onerror = () => reject(walk.error);
                });
            } finally {
                d.close();
            }
        },
        // A file gone from the folder for good (the page's sent games), so no start brings it back.
        remove: async (folder, path) => {
            const d = await db(folder);
            try {
                await new Promise((resolve, reject) => {
                    const t = d.transaction('FILE_DATA', 'readwrite');
                    t.objectStore('FILE_DATA').delete(path);
                    t.oncomplete = resolve;
                    t.onerror = () => reject(t.error);
                    t.onabort = () => reject(t.error);
                });
            } finally {
                d.close();
            }
        },
        // Kept as the browser's own mounted folders keep a file, so that older builds read it.
        put: async (folder, path, bytes) => {
            const d = await db(folder);
            try {
                await new Promise((resolve, reject) => {
                    const t = d.transaction('FILE_DATA', 'readwrite');
                    t.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33188,
                                                     contents: bytes }, path);
                    t.oncomplete = resolve;
                    t.onerror = () => reject(t.error);
                    t.onabort = () => reject(t.error);
                });
            } finally {
                d.close();
            }
        },
    };
});

EM_ASYNC_JS(int, lock_store, (), {
    Module['tervikStoreRelease'] = await Module['tervikStore'].lock();
    return 1;
});

EM_JS(void, unlock_store, (), {
    const release = Module['tervikStoreRelease'];
    Module['tervikStoreRelease'] = null;
    if (release) release();
});

// An ordinary folder of the page's memory, filled from the store by hand: the browser's own
// mounted kind would write the whole folder back at every fsync of a save, before the save could
// merge with what other tabs stored.
EM_ASYNC_JS(int, fill_folder, (const char* folder_name), {
    const folder = UTF8ToString(folder_name);
    try {
        FS.mkdir(folder);
    } catch (e) {
        // Already there.
    }
    try {
        const files = await Module['tervikStore'].all(folder);
        for (const file of files) {
            FS.mkdirTree(file[0].slice(0, file[0].lastIndexOf('/')));
            FS.writeFile(file[0], file[1]);
        }
        return 1;
    } catch (e) {
        return 0;
    }
});

// The leftover notes, one at a time: the number of them, then each one's path, the file it was
// to replace and the table, in the scratch file as three parts.
EM_ASYNC_JS(int, gather_leftovers, (), {
    Module['tervikLeftovers'] = await Module['tervikStore'].leftovers();
    return Module['tervikLeftovers'].length;
});

EM_JS(void, leftover_to_scratch, (int i, const char* scratch), {
    const n = Module['tervikLeftovers'][i];
    const S = Module['tervikStore'];
    const part = (s) => String(s).length + '\n' + s;
    FS.writeFile(UTF8ToString(scratch),
                 S.bytesOf(part(n.path) + part(n.base) + part(n.table)));
});

EM_JS(void, forget_leftovers, (), {
    for (const n of Module['tervikLeftovers'] || []) {
        try { localStorage.removeItem(n.key); } catch (e) {}
    }
    Module['tervikLeftovers'] = null;
});

EM_JS(void, note_unsaved, (const char* path, const char* base, int base_size, const char* table,
                           int table_size), {
    const S = Module['tervikStore'];
    S.note(UTF8ToString(path), S.latin1(HEAPU8.subarray(base, base + base_size)),
           S.latin1(HEAPU8.subarray(table, table + table_size)));
});

EM_JS(void, forget_unsaved, (), {
    Module['tervikStore'].forget();
});

// The kept file into the scratch file: 1, or 0 when the store holds none.
EM_ASYNC_JS(int, stored_to_scratch, (const char* folder, const char* path, const char* scratch), {
    try {
        const bytes = await Module['tervikStore'].get(UTF8ToString(folder), UTF8ToString(path));
        if (!bytes) return 0;
        FS.writeFile(UTF8ToString(scratch), bytes);
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_ASYNC_JS(int, scratch_to_store, (const char* folder, const char* path, const char* scratch), {
    try {
        await Module['tervikStore'].put(UTF8ToString(folder), UTF8ToString(path),
                                        FS.readFile(UTF8ToString(scratch)));
        return 1;
    } catch (e) {
        return 0;
    }
});

// Every file under the folder but the table, into the store.
EM_ASYNC_JS(int, others_to_store, (const char* folder_name, const char* table_name), {
    const folder = UTF8ToString(folder_name);
    const table = UTF8ToString(table_name);
    const files = [];
    const walk = (dir) => {
        for (const name of FS.readdir(dir)) {
            if (name === '.' || name === '..') continue;
            const path = dir + '/' + name;
            const mode = FS.stat(path).mode;
            if (FS.isDir(mode)) walk(path);
            else if (FS.isFile(mode) && path !== table) files.push(path);
        }
    };
    try {
        walk(folder);
        for (const path of files) {
            await Module['tervikStore'].put(folder, path, FS.readFile(path));
        }
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, tell_player, (const char* text), {
    if (Module['tervikNotice']) Module['tervikNotice'](UTF8ToString(text));
});
// clang-format on

std::optional<std::string> read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_whole(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// "LENGTH\n" and that many bytes, from `at` on.
std::optional<std::string> read_part(const std::string& bytes, std::size_t& at) {
    const std::size_t line = bytes.find('\n', at);
    if (line == std::string::npos) return std::nullopt;
    std::size_t size = 0;
    for (std::size_t i = at; i < line; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') return std::nullopt;
        size = size * 10 + static_cast<std::size_t>(bytes[i] - '0');
    }
    if (line + 1 + size > bytes.size()) return std::nullopt;
    at = line + 1 + size;
    return bytes.substr(line + 1, size);
}

// The store names files by their full path; the game names the table relative to its folder.
std::string full_path(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    char here[512];
    if (::getcwd(here, sizeof here) == nullptr) return path;
    return std::string(here) + "/" + path;
}

// The folder a full path lies in: the store's name.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

class StoreLock {
public:
    StoreLock() { lock_store(); }
    ~StoreLock() { unlock_store(); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
};

// The table the store should keep after this save: `table` replacing `base`, merged with what
// other tabs saved meanwhile.
std::string merged_with_store(const std::string& folder, const std::string& path,
                              const std::string& base, const std::string& table) {
    if (!stored_to_scratch(folder.c_str(), path.c_str(), k_scratch)) return table;
    const std::optional<std::string> stored = read_whole(k_scratch);
    if (!stored) return table;
    return merge_high_score_tables(*stored, base, table);
}

bool write_to_store(const std::string& folder, const std::string& path, std::string_view bytes) {
    return write_whole(k_scratch, bytes) &&
           scratch_to_store(folder.c_str(), path.c_str(), k_scratch) != 0;
}

}  // namespace

bool open_score_store(const std::string& folder) {
    install_store();
    StoreLock lock;
    store_works = fill_folder(folder.c_str()) != 0;
    if (!store_works) {
        tell_player(
            "Dieser Browser erlaubt Tervik keinen Speicher: die Bestenliste gilt nur, bis "
            "die Seite geschlossen wird.");
        return false;
    }
    // Tables that closed tabs were about to save: into the folder and the store, before the game
    // reads the folder.
    const int leftovers = gather_leftovers();
    for (int i = 0; i < leftovers; ++i) {
        leftover_to_scratch(i, k_scratch);
        const std::optional<std::string> note = read_whole(k_scratch);
        if (!note) continue;
        std::size_t at = 0;
        const auto path = read_part(*note, at);
        const auto base = read_part(*note, at);
        const auto table = read_part(*note, at);
        if (!path || !base || !table || folder_of(*path) != folder) continue;
        const std::optional<std::string> now = read_whole(*path);
        const std::string kept = now ? merge_high_score_tables(*now, *base, *table) : *table;
        if (kept == now) continue;
        if (!write_whole(*path, kept) || !write_to_store(folder, *path, kept)) {
            // Left for the next start to try again.
            return true;
        }
    }
    forget_leftovers();
    return true;
}

void score_file_unsaved(const std::string& file, std::string_view bytes) {
    if (!store_works) return;
    const std::string path = full_path(file);
    noted_base = read_whole(path).value_or(std::string());
    noted_table = bytes;
    note_unsaved(path.c_str(), noted_base.data(), static_cast<int>(noted_base.size()),
                 noted_table.data(), static_cast<int>(noted_table.size()));
}

void score_file_saved(const std::string& file) {
    if (!store_works) return;
    const std::string path = full_path(file);
    const std::string folder = folder_of(path);
    bool kept = false;
    {
        StoreLock lock;
        const std::string table = read_whole(path).value_or(noted_table);
        kept = write_to_store(folder, path, merged_with_store(folder, path, noted_base, table));
    }
    if (kept) {
        forget_unsaved();
        return;
    }
    // The note stays: the next start tries again.
    store_works = false;
    tell_player(
        "Der Browser hat die Bestenliste nicht gespeichert: sie gilt nur, bis die Seite "
        "geschlossen wird.");
}

void score_file_saved() {
    if (!store_works) return;
    const std::string table = full_path(std::string(k_high_score_file));
    StoreLock lock;
    others_to_store(folder_of(table).c_str(), table.c_str());
}

}  // namespace tervik
