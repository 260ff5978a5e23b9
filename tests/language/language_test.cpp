// Finding the player's language, reading catalogues, and the platform that speaks the language.
#include "platform/language/language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_session.h"
#include "core/shell/shell.h"
#include "platform/command_line.h"
#include "platform/headless/headless_platform.h"
#include "platform/language/catalogue.h"
#include "platform/language/messages.h"
#include "platform/language/po_file.h"
#include "platform/language/translating_platform.h"
#include "platform/system/score_folder.h"
#include "resources/resources.h"

namespace tervik {
namespace {

TEST(LanguageFromLocale, FollowsGettextsOrderAndFallsBackToGerman) {
    const struct {
        LocaleVariables vars;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        std::string_view expected;
    } cases[] = {
        {{"", "", "", "en_US.UTF-8"}, "en"},
        {{"", "", "", "fr_CA.ISO-8859-1"}, "fr"},
        {{"", "", "", "it_IT@euro"}, "it"},
        {{"", "", "", "de_AT.UTF-8"}, "de"},
        {{"", "", "", "C"}, "de"},
        {{"", "", "", "POSIX"}, "de"},
        {{"", "", "", "C.UTF-8"}, "de"},
        {{"", "", "", ""}, "de"},                           // nothing set: the C locale
        {{"", "", "", "pt_BR.UTF-8"}, "de"},                // a language the game does not have
        {{"", "fr_FR.UTF-8", "it_IT", "en_GB"}, "fr"},      // LC_ALL before the others
        {{"", "", "it_IT.UTF-8", "en_GB"}, "it"},           // LC_MESSAGES before LANG
        {{"it:en", "", "", "fr_FR.UTF-8"}, "it"},           // LANGUAGE before the locale
        {{"sv:pt_BR:en_GB", "", "", "fr_FR.UTF-8"}, "en"},  // its first language the game has
        {{"sv", "", "", "fr_FR.UTF-8"}, "de"},   // none of its languages: untranslated, as gettext
        {{"en", "C", "", "fr_FR.UTF-8"}, "de"},  // the C locale ignores LANGUAGE
        {{"en", "", "", ""}, "de"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(language_from_locale(c.vars), c.expected)
            << "LANGUAGE=" << c.vars.language << " LC_ALL=" << c.vars.lc_all
            << " LC_MESSAGES=" << c.vars.lc_messages << " LANG=" << c.vars.lang;
    }
}

TEST(LanguageFromLocale, BrowserPreferencesTakeTheFirstTheGameHas) {
    EXPECT_EQ(first_known_language("pt-BR,it-IT,en", ','), "it");
    EXPECT_EQ(first_known_language("EN-gb", ','), "en");
    EXPECT_EQ(first_known_language("ja,zh", ','), "de");
    EXPECT_EQ(first_known_language("", ','), "de");
}

TEST(LanguageVariant, OnlyOtherLanguagesHaveOne) {
    EXPECT_EQ(language_variant_path("en", "dat/g_ende.png"), "dat/lang/en/g_ende.png");
    EXPECT_EQ(language_variant_path("fr", "dat/03.dat"), "dat/lang/fr/03.dat");
    EXPECT_EQ(language_variant_path("de", "dat/g_ende.png"), "dat/g_ende.png");
    EXPECT_EQ(language_variant_path("en", "high.dat"), "high.dat");
}

TEST(LanguageOption, OverridesTheSystemAndRefusesUnknownLanguages) {
    using A = CommandLine::Action;
    const struct {
        std::vector<std::string> args;
        A action;
        std::string language, table;
    } cases[] = {
        {{"--language", "fr"}, A::play, "fr", ""},
        {{"--language", "it_IT.UTF-8", "--help"}, A::help, "it_IT.UTF-8", ""},
        {{"--default-table", "t", "--language", "en"}, A::play, "en", "t"},
        {{"--language", "en", "--default-table", "t", "--replay-last"}, A::replay, "en", "t"},
        {{"--language", "xx"}, A::refused, "xx", ""},
        {{"--language"}, A::refused, "", ""},
        {{"--language", "en", "--language", "fr"}, A::refused, "en", ""},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse_command_line(c.args);
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.language, c.language) << shown;
        EXPECT_EQ(line.default_table, c.table) << shown;
    }
}

TEST(LanguageOption, HelpIsInTheLanguage) {
    const struct {
        std::string_view code, usage, option;
    } cases[] = {
        {"de", "Aufruf: tervik ", "diese Hilfe zeigen"},
        {"en", "Usage: tervik ", "show this help"},
        {"fr", "Usage : tervik ", "afficher cette aide"},
        {"it", "Uso: tervik ", "mostra questo aiuto"},
    };
    for (const auto& c : cases) {
        const Language language = load_language(c.code);
        const std::string help = help_text(language.catalogue);
        EXPECT_EQ(help.rfind(c.usage, 0), 0u) << c.code << ": " << help;
        EXPECT_NE(help.find(c.option), std::string::npos) << c.code << ": " << help;
        // The score folder this system uses, said in the language too.
        EXPECT_NE(help.find(language.catalogue.message(score_folder_for_help())), std::string::npos)
            << c.code;
        EXPECT_EQ(usage_line(language.catalogue), help.substr(0, help.find('\n') + 1)) << c.code;
    }
}

TEST(PoFile, ReadsWhatGettextsToolsWrite) {
    const auto entries = parse_po(
        "# a comment\n"
        "msgid \"\"\n"
        "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\n"
        "#: src/x.cpp\n"
        "msgid \"ENDE\"\n"
        "msgstr \"QUIT\"\n"
        "\n"
        "msgid \"\"\n"
        "\"two\\n\"\n"
        "\"lines \\\"quoted\\\"\"\n"
        "msgstr \"\"\n"
        "\"zwei\\n\"\n"
        "\"Zeilen\"\r\n"
        "\n"
        "#, fuzzy\n"
        "msgid \"AN\"\n"
        "msgstr \"ON\"\n"
        "\n"
        "msgid \"AUS\"\n"
        "msgstr \"\"\n");
    ASSERT_TRUE(entries);
    const std::map<std::string, std::string> expected = {{"ENDE", "QUIT"},
                                                         {"two\nlines \"quoted\"", "zwei\nZeilen"}};
    EXPECT_EQ(*entries, expected);  // no header, no fuzzy entry, no empty translation
}

TEST(PoFile, RefusesBrokenFiles) {
    for (const char* broken : {
             "msgid \"ENDE\n msgstr \"QUIT\"\n",          // unterminated string
             "msgstr \"QUIT\"\n",                         // translation without its msgid
             "msgid \"ENDE\"\n",                          // msgid without translation
             "msgid \"A\\q\"\nmsgstr \"B\"\n",            // unknown escape
             "msgid \"A\"\nmsgid \"B\"\nmsgstr \"C\"\n",  // two msgids
             "msgid \"A\"\nmsgstr \"B\"\ngarbage\n",
         }) {
        EXPECT_FALSE(parse_po(broken)) << broken;
    }
}

TEST(Catalogue, TranslatesWholeTextsPatternsAndPrefixedMessages) {
    const Catalogue fr({{"ENDE", "QUITTER"},
                        {"Konnte %s nicht lesen", "Impossible de lire %s"},
                        {"Konnte Text nicht öffnen: ", "Impossible d'ouvrir le texte : "},
                        {"Ein neuer Highscore!", "Un nouveau record, é!"}});
    EXPECT_EQ(fr.message("ENDE"), "QUITTER");
    EXPECT_EQ(fr.message("Konnte dat/x.png nicht lesen"), "Impossible de lire dat/x.png");
    EXPECT_EQ(fr.message("Konnte Text nicht öffnen: dat/03.dat"),
              "Impossible d'ouvrir le texte : dat/03.dat");
    // The same German message in Latin-1, as a platform may pass it on.
    EXPECT_EQ(fr.message("Konnte Text nicht \xf6"
                         "ffnen: x"),
              "Impossible d'ouvrir le texte : x");
    EXPECT_EQ(fr.message("Unbekannt \xe4"), "Unbekannt \xc3\xa4");  // untranslated, as UTF-8

    // Drawn text is Latin-1 and only ever looked up whole: a name is never a pattern.
    EXPECT_EQ(fr.text("Ein neuer Highscore!"), "Un nouveau record, \xe9!");
    EXPECT_EQ(fr.text("Konnte Hans nicht lesen"), "Konnte Hans nicht lesen");
    EXPECT_EQ(fr.text("1290 J\xfcrgen"), "1290 J\xfcrgen");
    // German translates nothing and leaves the bytes alone.
    EXPECT_EQ(Catalogue().text("J\xfcrgen"), "J\xfcrgen");
}

TEST(Catalogue, DrawnTextKeepsLatin1AndMarksWhatItLacks) {
    EXPECT_EQ(utf8_as_latin1("Fl\xc3\xa8"
                             "che \xc3\x89"
                             "CHAP"),
              "Fl\xe8"
              "che \xc9"
              "CHAP");
    EXPECT_EQ(utf8_as_latin1("\xe2\x82\xac 5"), "? 5");  // the euro sign is not Latin-1
    EXPECT_EQ(latin1_as_utf8("\xfc"), "\xc3\xbc");
    EXPECT_EQ(latin1_as_utf8("\xc3\xbc"), "\xc3\xbc");  // already UTF-8
}

TEST(EmbeddedLanguages, EachLoadsItsCatalogueAndUnknownOnesAreGerman) {
    for (std::string_view code : {"en", "fr", "it"}) {
        std::string warning;
        const Language language = load_language(code, &warning);
        EXPECT_EQ(language.code, code);
        EXPECT_TRUE(warning.empty()) << warning;
        EXPECT_FALSE(language.catalogue.empty()) << code;
    }
    std::string warning;
    const Language unknown = load_language("sv", &warning);
    EXPECT_EQ(unknown.code, "de");
    EXPECT_TRUE(unknown.catalogue.empty());
    EXPECT_FALSE(warning.empty());
}

TEST(TranslatingPlatform, DrawsTheLanguagesTextsAndServesItsFiles) {
    const Language en = load_language("en");
    HeadlessPlatform headless;
    TranslatingPlatform p(headless, en);
    p.draw_text(300, 250, "Ein neuer Highscore!!! Bitte Name eingeben:");
    p.draw_text(300, 300, "Hans");
    ASSERT_EQ(headless.draws.size(), 2u);
    EXPECT_EQ(headless.draws[0].text, "A new high score!!! Please enter your name:");
    EXPECT_EQ(headless.draws[1].text, "Hans");

    // Lettered pictures and pages are the language's; everything else is the original.
    for (const char* path : {"dat/03.dat", "dat/01.dat", "dat/g_ende.png", "dat/back.jpg"}) {
        const auto served = p.open_resource(path);
        ASSERT_TRUE(served) << path;
        EXPECT_EQ(*served, *resources::find(language_variant_path("en", path))) << path;
        EXPECT_NE(*served, *resources::find(path)) << path;
    }
    EXPECT_EQ(p.open_resource("dat/blue.jpg"), resources::find("dat/blue.jpg"));
    EXPECT_FALSE(p.open_resource("dat/none.png"));
}

TEST(TranslatingPlatform, TheHelpPageIsDrawnInTheLanguage) {
    const Language it = load_language("it");
    HeadlessPlatform headless;
    TranslatingPlatform p(headless, it);
    GameSession session;
    draw_help_page(session, p);
    std::string page;
    for (const DrawCall& d : headless.draws) page += d.text + "\n";
    EXPECT_NE(page.find("Freccia sinistra = ruota l'ottagono a sinistra"), std::string::npos)
        << page;
    EXPECT_EQ(page.find("Pfeiltaste"), std::string::npos) << page;
}

// Keeps the warnings that reach it.
class WarningsKept : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;
    void warn(std::string_view message) override { warnings.emplace_back(message); }
    std::vector<std::string> warnings;
};

TEST(TranslatingPlatform, FailuresAreSaidInTheLanguage) {
    const Language fr = load_language("fr");
    HeadlessPlatform headless;
    WarningsKept kept(headless);
    TranslatingPlatform p(kept, fr);
    p.warn("could not write high.dat");
    ASSERT_EQ(kept.warnings.size(), 1u);
    EXPECT_EQ(kept.warnings[0],
              "impossible d'\xc3\xa9"
              "crire high.dat");
    try {
        p.fatal("Konnte Highscore nicht öffnen");
        FAIL() << "fatal returned";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "Impossible d'ouvrir les meilleurs scores");
    }
}

// The platform's own messages speak the language chosen at start, with their parts (an option,
// a path, a number) put in as they are, in the order the translation has its holes.
class PlatformMessages : public ::testing::Test {
protected:
    // The catalogue is the program's: every test leaves it German, as it was.
    void TearDown() override { speak_messages_in(Catalogue()); }
};

TEST_F(PlatformMessages, CommandLineComplaintsAreSaidInTheLanguage) {
    const struct {
        std::string_view code;
        std::vector<std::string> args;
        std::string complaint;
    } cases[] = {
        {"de", {"--bogus"}, "unbekannte Option: --bogus"},
        {"fr", {"--bogus"}, "option inconnue : --bogus"},
        {"it", {"--help", "--version"}, "una sola opzione alla volta: --help --version"},
        {"en", {"--language", "xx"}, "no such language: xx (de, en, fr, it)"},
        {"fr", {"a.tvr", "b.tvr"}, "n'accepte pas d'argument : a.tvr"},
    };
    for (const auto& c : cases) {
        speak_messages_in(load_language(c.code).catalogue);
        const CommandLine line = parse_command_line(c.args);
        EXPECT_EQ(line.action, CommandLine::Action::refused) << c.code;
        EXPECT_EQ(line.complaint, c.complaint) << c.code;
    }
}

TEST_F(PlatformMessages, PartsFillTheHolesAndAreNeverLookedUp) {
    speak_messages_in(load_language("fr").catalogue);
    // A part that is itself a German text of the catalogue stays as it was given.
    EXPECT_EQ(say("die Welttabelle hat ein Spiel abgelehnt (%s): %s", {"422", "nicht lesbar"}),
              "la table mondiale a refus\xc3\xa9 une partie (422) : nicht lesbar");
    // A message the catalogue lacks is said in German; a hole without a part stays visible.
    EXPECT_EQ(say("nicht im Katalog: %s und %s", {"eins"}), "nicht im Katalog: eins und %s");
    speak_messages_in(Catalogue());
    EXPECT_EQ(say("Konnte %s nicht lesen", {"dat/x.png"}), "Konnte dat/x.png nicht lesen");
}

}  // namespace
}  // namespace tervik
