// The program's few options, read before anything else starts.
#include "platform/command_line.h"

#include "platform/language/language.h"
#include "platform/system/score_folder.h"

namespace tervik {

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine line;
    std::size_t next = 0;
    bool table_given = false, language_given = false;
    while (next + 1 < args.size()) {
        if (args[next] == "--default-table" && !table_given) {
            line.default_table = args[next + 1];
            table_given = true;
        } else if (args[next] == "--language" && !language_given) {
            line.language = args[next + 1];
            language_given = true;
            if (language_of_locale(line.language).empty()) {
                line.action = CommandLine::Action::refused;
                line.complaint = "no such language: " + line.language + " (de, en, fr, it)";
                return line;
            }
        } else {
            break;
        }
        next += 2;
    }
    if (next == args.size()) return line;
    const std::string& option = args[next];
    if (option == "--replay" && next + 1 < args.size()) {
        const bool verify = next + 3 == args.size() && args[next + 2] == "--verify";
        if (next + 2 == args.size() || verify) {
            line.action = CommandLine::Action::replay;
            line.replay_file = args[next + 1];
            line.verify = verify;
            return line;
        }
    }
    if (next + 1 == args.size()) {
        // A file alone is watched: what a file manager starts when a recording is opened.
        if (!option.empty() && option[0] != '-') {
            line.action = CommandLine::Action::replay;
            line.replay_file = option;
            return line;
        }
        if (option == "--replay-last") {
            line.action = CommandLine::Action::replay;
            line.replay_file = "replays/last.tvr";
            line.replay_last = true;
            return line;
        }
        if (option == "-h" || option == "--help") {
            line.action = CommandLine::Action::help;
            return line;
        }
        if (option == "-V" || option == "--version") {
            line.action = CommandLine::Action::version;
            return line;
        }
        if (option == "--data-dir") {
            line.action = CommandLine::Action::data_dir;
            return line;
        }
    }
    line.action = CommandLine::Action::refused;
    const bool is_option = !option.empty() && option[0] == '-';
    line.complaint = (is_option ? "unknown option: " : "takes no arguments: ") + option;
    if (is_option && next + 1 < args.size() && option.rfind("--", 0) == 0) {
        // Two good options together are refused as a pair, not as an unknown one.
        line.complaint = "takes one option at a time: " + option + " " + args[next + 1];
    }
    return line;
}

std::string usage_line() {
    return "Usage: tervik [--language CODE] [--help | --version | --data-dir | --replay-last | "
           "FILE "
           "| --replay FILE [--verify]]\n";
}

std::string help_text() {
    return usage_line() +
           "Tervik: turn the octagon so the stones land on the stacks they meet; three equal "
           "stones\n"
           "around a ring or along an arm vanish.\n"
           "\n"
           "  --language CODE\n"
           "              play in this language (de, en, fr, it) instead of the locale's\n"
           "  --help      show this help and exit\n"
           "  --version   show the version and exit\n"
           "  --data-dir  make the folder for the high scores if needed, print it and exit\n"
           "  FILE, --replay FILE\n"
           "              watch a recorded game (Right faster, Left slower, Space pause,\n"
           "              Down one step while paused, Up 10 s forward, Backspace back to\n"
           "              the start, Escape leave)\n"
           "  --replay-last\n"
           "              watch the last game played (replays/last.tvr beside the scores)\n"
           "  --replay FILE --verify\n"
           "              replay it without a window and print \"score S rows R level L\";\n"
           "              exit 0 when it ends as recorded\n"
           "\n" +
           score_folder_for_help();
}

}  // namespace tervik
