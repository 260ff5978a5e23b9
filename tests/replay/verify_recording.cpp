// The browser build's --verify, run by node on node's own file system: a recording made on any
// system must play to the same end on the rules as the browser compiles them.
#include <cstdio>

#include "platform/verify_platform.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: verify_recording FILE.tvr\n");
        return 2;
    }
    return tervik::verify_file(argv[1]);
}
