// Failed saves are kept with their content, shown, and tried again at the next save and at the
// end; a newer save of the same file replaces the one kept.
#include "platform/system/unsaved_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tervik {
namespace {

// A disk that can be full, and the order in which files reached it.
struct Disk {
    bool full = false;
    std::map<std::string, std::string> files;
    std::vector<std::string> written;
    UnsavedFiles::Write write(const std::string& path, const std::string& bytes) {
        return [this, path, bytes] {
            if (full) return false;
            files[path] = bytes;
            written.push_back(path + "=" + bytes);
            return true;
        };
    }
};

using Kind = UnsavedFiles::Kind;

TEST(UnsavedFiles, AFailedSaveIsShownAndWrittenAtTheNextSave) {
    Disk disk;
    UnsavedFiles unsaved;
    disk.full = true;
    EXPECT_FALSE(unsaved.save("high.dat", Kind::table, disk.write("high.dat", "900 Anna")));
    EXPECT_FALSE(unsaved.save("last.tvr", Kind::recording, disk.write("last.tvr", "game")));
    EXPECT_EQ(unsaved.message(),
              (std::vector<std::string>{"Highscore konnte nicht gespeichert werden",
                                        "Aufzeichnung konnte nicht gespeichert werden"}));

    // Space is back: the next save of anything writes what was kept first.
    disk.full = false;
    EXPECT_TRUE(unsaved.save("other.tvr", Kind::recording, disk.write("other.tvr", "next")));
    EXPECT_EQ(disk.written,
              (std::vector<std::string>{"high.dat=900 Anna", "last.tvr=game", "other.tvr=next"}));
    EXPECT_TRUE(unsaved.empty());
    EXPECT_TRUE(unsaved.message().empty());
}

TEST(UnsavedFiles, TheNewestContentOfAFileIsTheOneKept) {
    Disk disk;
    UnsavedFiles unsaved;
    disk.full = true;
    unsaved.save("high.dat", Kind::table, disk.write("high.dat", "900 An"));
    unsaved.save("high.dat", Kind::table, disk.write("high.dat", "900 Anna"));
    EXPECT_FALSE(unsaved.retry());  // still full: still kept, still shown
    EXPECT_EQ(unsaved.message().size(), 1u);

    disk.full = false;
    EXPECT_TRUE(unsaved.retry());  // as at the end of the game
    EXPECT_EQ(disk.written, (std::vector<std::string>{"high.dat=900 Anna"}));
    // Written once: a save that succeeded is not kept.
    EXPECT_TRUE(unsaved.retry());
    EXPECT_EQ(disk.written.size(), 1u);
}

}  // namespace
}  // namespace tervik
