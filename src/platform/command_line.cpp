// The program's few options, read before anything else starts.
#include "platform/command_line.h"

#include "platform/language/language.h"
#include "platform/language/messages.h"
#include "platform/language/translatable.h"
#include "platform/system/score_folder.h"

namespace tervik {

// Works in two stages: leading pairs of a setting and its value are consumed first, then what
// remains must match one action exactly or is refused. `args` comes without the program name. main
// calls this twice, first to learn the language and then to get complaints worded in it, so
// parsing must only read its input and fill the result.
CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine line;
    std::size_t next = 0;
    bool table_given = false, language_given = false;
    // Adding to `next` rather than subtracting from the size keeps the unsigned comparison right
    // for an empty list. A pair given a second time ends the loop too, and is refused further
    // down.
    while (next + 1 < args.size()) {
        if (args[next] == "--default-table" && !table_given) {
            line.default_table = args[next + 1];
            table_given = true;
        } else if (args[next] == "--language" && !language_given) {
            line.language = args[next + 1];
            language_given = true;
            // The rejected text stays in `line.language`; main tests it again and falls back to
            // the system's language, in which this complaint is then shown.
            if (language_of_locale(line.language).empty()) {
                line.action = CommandLine::Action::refused;
                line.complaint =
                    say("keine Sprache des Spiels: %s (de, en, fr, it)", {line.language});
                return line;
            }
        } else {
            break;
        }
        next += 2;
    }
    // `next` moves by two only while two arguments remain, so it can reach the size but never pass
    // it, and the index below is valid.
    if (next == args.size()) return line;
    const std::string& option = args[next];
    if (option == "--replay" && next + 1 < args.size()) {
        // The size is compared first, so `args[next + 2]` is read only when it exists. `--replay a
        // b` meets neither form and falls through to the refusal.
        const bool verify = next + 3 == args.size() && args[next + 2] == "--verify";
        if (next + 2 == args.size() || verify) {
            line.action = CommandLine::Action::replay;
            line.replay_file = args[next + 1];
            line.verify = verify;
            return line;
        }
    }
    if (option == "--world" && next + 2 == args.size()) {
        line.action = CommandLine::Action::world;
        // Taken as written, whether a URL or `off`; main passes it to write_setting, whose failure
        // ends the program with a message.
        line.world = args[next + 1];
        return line;
    }
    // The actions below must stand alone: `--help x` skips this block and is refused.
    if (next + 1 == args.size()) {
        // A file alone is watched: what a file manager starts when a recording is opened.
        if (!option.empty() && option[0] != '-') {
            line.action = CommandLine::Action::replay;
            line.replay_file = option;
            return line;
        }
        if (option == "--replay-last") {
            line.action = CommandLine::Action::replay;
            // A relative path, which main opens only after entering the score folder;
            // `replay_last` is what makes it wait, where a named file is replayed at once from the
            // starting folder.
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
    // Whatever matched no form above ends here, an empty argument included, which counts as a
    // plain argument and not as an option.
    line.action = CommandLine::Action::refused;
    const bool is_option = !option.empty() && option[0] == '-';
    line.complaint = is_option ? say("unbekannte Option: %s", {option})
                               : say("nimmt keine Argumente: %s", {option});
    // `rfind` with position 0 tests only the start of the text, so `-h x` keeps the complaint
    // about an unknown option while `--help --version` names both.
    if (is_option && next + 1 < args.size() && option.rfind("--", 0) == 0) {
        // Two good options together are refused as a pair, not as an unknown one.
        line.complaint = say("nur eine Option auf einmal: %s %s", {option, args[next + 1]});
    }
    return line;
}

// German, the game's own language, like every text it shows; the catalogues translate it.
std::string usage_line(const Catalogue& language) {
    // The adjacent literals join into one string, so the catalogue is asked for the whole text at
    // once, closing line feed included; main prints it without adding one.
    return language.message(
        translatable("Aufruf: tervik [--language SPRACHE] [--help | --version | --data-dir | "
                     "--replay-last | DATEI | --replay DATEI [--verify] | --world URL|off]\n"));
}

// Joins three separately translated pieces: the usage line, the option list and the score folder's
// text, which comes from a call and so cannot be part of the literal.
std::string help_text(const Catalogue& language) {
    return usage_line(language) +
           language.message(translatable(
               "Tervik: Dreh das Oktogon, damit die Steine auf den Stapeln landen, die sie\n"
               "treffen; drei gleichfarbige Steine rund um einen Ring oder entlang eines Arms\n"
               "verschwinden.\n"
               "\n"
               "  --language SPRACHE\n"
               "              in dieser Sprache spielen (de, en, fr, it) statt in der des\n"
               "              Systems\n"
               "  --help      diese Hilfe zeigen und beenden\n"
               "  --version   die Version zeigen und beenden\n"
               "  --data-dir  den Ordner der Highscores anlegen, falls nötig, ausgeben und\n"
               "              beenden\n"
               "  DATEI, --replay DATEI\n"
               "              ein aufgezeichnetes Spiel ansehen (Rechts schneller, Links\n"
               "              langsamer, Leertaste Pause, Unten ein Schritt in der Pause,\n"
               "              Oben 10 s vor, Rücktaste zurück zum Anfang, Escape\n"
               "              verlassen)\n"
               "  --replay-last\n"
               "              das zuletzt gespielte Spiel ansehen (replays/last.tvr neben\n"
               "              den Highscores)\n"
               "  --replay DATEI --verify\n"
               "              ohne Fenster abspielen und \"score S rows R level L\" ausgeben;\n"
               "              Ende mit 0, wenn es endet wie aufgezeichnet\n"
               "  --world URL jedes Spiel, das in die Highscores kommt, im Hintergrund an die\n"
               "              Welttabelle unter URL (http://HOST:PORT) senden; die Einstellung\n"
               "              liegt neben den Highscores\n"
               "  --world off nichts mehr senden (gesendet wird erst, wenn eine URL gesetzt ist)\n"
               "\n")) +
           language.message(score_folder_for_help());
}

}  // namespace tervik
