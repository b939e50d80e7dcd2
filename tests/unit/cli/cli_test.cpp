/*
 * Runs the command line inside the test process: an argument list and string streams go into
 * RunCli, and the exit code and both output streams are checked afterwards. Where a command would
 * need a browser, a lambda takes the browser's place and notes the request or the mere fact of
 * being called, so parsing and refusals are tested without loading a page. The batch tally, the
 * JSON lines and the terminal filter are also called directly. The tests share nothing but the
 * temporary folder, where a test writes its file before the run that reads it and removes it
 * afterwards.
 */
#include "cli/batch_tally.h"
#include "cli/cli_runner.h"
#include "cli/json_lines.h"
#include "cli/terminal_text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

// The two streams are kept apart so that a test can demand that one of them stayed empty.
struct Run {
    int code;
    std::string out, err;
};

// Passes no browser runner, so an extract command that parses well ends with 1, while arguments
// refused by the parser end with 2. With the default input, a command reading standard input meets
// its end at once.
Run RunWith(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = pg::cli::RunCli(args, in, out, err);
    return {code, out.str(), err.str()};
}

} // namespace

// The last segment of the base is dropped and `..` takes off one folder more: /a/b/page.html gives
// /a/b/, then /a/, then /a/img/x.gif.
TEST(Cli, resolvePrintsTheAddress) {
    const auto run = RunWith({"resolve", "http://example.org/a/b/page.html", "../img/x.gif"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "http://example.org/a/img/x.gif\n");
    EXPECT_EQ(run.err, "");
}

// The same matcher as the crawl's, for checking rules by hand: standard input or a file, any
// agent's group.
TEST(Cli, robotsSaysWhetherAnAddressMayBeFetched) {
    // An agent with a group of its own ignores the `*` group, so the default agent may fetch
    // /private/a but not /x/a. Any other agent falls back to `*`, where the longer Allow beats
    // Disallow for /private/open. The `$` ties that Allow to the end of the address: with `?x`
    // added it no longer matches, and Disallow: /private/ decides.
    const std::string rules = "User-agent: *\nDisallow: /private/\nAllow: /private/open$\n\n"
                              "User-agent: pagegleaner\nDisallow: /x/\n";
    const struct {
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {{"robots", "-", "http://e.org/private/a"}, "allowed\n"}, // our own group
        {{"robots", "-", "http://e.org/x/a"}, "disallowed\n"},
        {{"robots", "-", "http://e.org/private/a", "--agent", "otherbot"}, "disallowed\n"},
        {{"robots", "-", "http://e.org/private/open", "--agent", "otherbot"}, "allowed\n"},
        {{"robots", "-", "http://E.org/private/open?x", "--agent", "otherbot"}, "disallowed\n"},
        {{"robots", "-", "http://e.org/robots.txt", "--agent", "otherbot"}, "allowed\n"},
    };
    for (const auto& c : cases) {
        const auto run = RunWith(c.args, rules);
        EXPECT_EQ(run.code, 0) << c.args[2];
        EXPECT_EQ(run.out, c.out) << c.args[2];
    }
    // The process id in the name keeps test processes running side by side from overwriting or
    // removing each other's file.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("robots-" + std::to_string(::getpid())))
            .string();
    std::ofstream(file) << rules;
    // Standard input is empty in this run, so the refusal can only come from the rules in the
    // file.
    EXPECT_EQ(RunWith({"robots", file, "http://e.org/x/"}).out, "disallowed\n");
    std::filesystem::remove(file);
    // A rules file that cannot be read ends with 1; an address that is not http or https, or none
    // at all, is bad use and ends with 2.
    EXPECT_EQ(RunWith({"robots", "/no/such/robots.txt", "http://e.org/"}).code, 1);
    EXPECT_EQ(RunWith({"robots", "-", "ftp://e.org/"}).code, 2);
    EXPECT_EQ(RunWith({"robots", "-"}).code, 2);
}

TEST(Cli, scanKindsReadStandardInput) {
    // Each kind takes its own addresses from the same markup, and the link to x.htm belongs to
    // neither. The pictures come out sorted, a.gif before b.png, though the markup has them the
    // other way round.
    const std::string markup = "<img src=b.png><img src=a.gif><embed src=m.swf><a href=x.htm>";
    EXPECT_EQ(RunWith({"scan", "pictures", "--base", "http://e.org/p/"}, markup).out,
              "http://e.org/p/a.gif\nhttp://e.org/p/b.png\n");
    EXPECT_EQ(RunWith({"scan", "flash", "--base", "http://e.org/p/"}, markup).out,
              "http://e.org/p/m.swf\n");
    // Addresses in a stylesheet are resolved against the stylesheet itself: ../I/Bg.GIF from
    // /c/s.css is /I/Bg.GIF, with its capitals kept. The property name does not matter, as `x`
    // shows; the two kinds part the addresses between them.
    const std::string css = "a{background:url(../I/Bg.GIF)}\r\nb{x:url(m.swf)}\n";
    EXPECT_EQ(RunWith({"scan", "stylesheet-pictures", "--base", "http://e.org/c/s.css"}, css).out,
              "http://e.org/I/Bg.GIF\n");
    EXPECT_EQ(RunWith({"scan", "stylesheet-flash", "--base", "http://e.org/c/s.css"}, css).out,
              "http://e.org/c/m.swf\n");
}

TEST(Cli, scanReadsAFile) {
    const auto path = std::filesystem::temp_directory_path() / "pg_cli_scan_test.html";
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the run opens it.
    std::ofstream(path) << "<img src='图片.jpg'>";
    const auto run = RunWith({"scan", "pictures", path.string(), "--base", "https://e.org/"});
    // Removed before the checks, so that a failing check leaves no file behind.
    std::filesystem::remove(path);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "https://e.org/图片.jpg\n");
}

TEST(Cli, linksPrintsFlashThenOtherResources) {
    // The blank line is skipped, the carriage return and the outer spaces are trimmed, and the
    // page and the javascript address are left out. A.ZIP adds no second line beside a.zip, whose
    // spelling came first. Flash is printed first although it was read second.
    const auto run =
        RunWith({"links"}, "http://e.org/a.zip\n\nhttp://e.org/m.SWF\r\n"
                           "http://e.org/p.html\njavascript:x()\n http://e.org/A.ZIP \n");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "flash\thttp://e.org/m.SWF\nother\thttp://e.org/a.zip\n");
}

TEST(Cli, extractIsHandedToTheBrowserRunner) {
    // Filled by the lambda with a copy of the request, so it can be checked after RunCli has
    // returned.
    pg::cli::ExtractRequest seen{};
    std::istringstream in;
    std::ostringstream out, err;
    const int code = pg::cli::RunCli(
        {"extract", "css", "example.org", "--report", "r.html", "--folder", "/tmp/w"}, in, out, err,
        [&](const pg::cli::ExtractRequest& request, std::ostream& o, std::ostream&) {
            seen = request;
            o << "ran\n";
            return 0;
        });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out.str(), "ran\n");
    EXPECT_EQ(seen.kind, pg::cli::ExtractKind::Css);
    EXPECT_EQ(seen.urls, std::vector<std::string>{"example.org"});
    // A single page was named on the command line, so its output lines need no page label.
    EXPECT_FALSE(seen.namePages);
    EXPECT_EQ(seen.folder, "/tmp/w");
    EXPECT_EQ(seen.report, "r.html");
    // The same command without a runner parses well but cannot run: that is 1, not the 2 of bad
    // use.
    EXPECT_EQ(RunWith({"extract", "text", "example.org"}).code, 1) << "no browser in this build";
}

// Runs the command line with a fake browser runner that keeps the request and ends with `code`.
struct BatchRun {
    int code;
    std::string err;
    // Empty when the runner was never called, which is how a test tells a refused command from one
    // that ran.
    std::optional<pg::cli::ExtractRequest> seen;
};

// `code` plays how the browser part went, so a test can see how RunCli joins it with its own
// findings. Standard output is not kept.
BatchRun RunBatch(const std::vector<std::string>& args, const std::string& input, int code = 0) {
    BatchRun run{};
    std::istringstream in(input);
    std::ostringstream out, err;
    run.code =
        pg::cli::RunCli(args, in, out, err,
                        [&](const pg::cli::ExtractRequest& request, std::ostream&, std::ostream&) {
                            run.seen = request;
                            return code;
                        });
    run.err = err.str();
    return run;
}

TEST(Cli, manyPagesRunInOneGoAndInputLinesFollowTheNamedOnes) {
    // The list gives two pages: c.org loses its carriage return, the empty line and the line of
    // spaces are skipped, and d.org/p.html loses the spaces around it. They follow the two named
    // pages, four in all and in that order.
    const auto run = RunBatch({"extract", "pictures", "a.org", "https://b.org/x", "--input", "-"},
                              "c.org\r\n\n   \n  d.org/p.html  \n");
    ASSERT_TRUE(run.seen);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.seen->urls,
              (std::vector<std::string>{"a.org", "https://b.org/x", "c.org", "d.org/p.html"}));
    EXPECT_TRUE(run.seen->namePages);

    const auto path = std::filesystem::temp_directory_path() / "pg_cli_pages_test.txt";
    std::ofstream(path) << "e.org\n";
    const auto fromFile = RunBatch({"extract", "text", "--input", path.string()}, "");
    std::filesystem::remove(path);
    ASSERT_TRUE(fromFile.seen);
    EXPECT_EQ(fromFile.seen->urls, std::vector<std::string>{"e.org"});
    EXPECT_FALSE(fromFile.seen->namePages) << "one page: its lines are not labelled";

    // A list that cannot be read ends the run with 1 before the runner is called.
    const auto missing = RunBatch({"extract", "text", "--input", "/no/such/list"}, "");
    EXPECT_EQ(missing.code, 1);
    EXPECT_FALSE(missing.seen);
}

TEST(Cli, anInputLineThatIsNoPageIsNamedAndTheRestRun) {
    // `runnerCode` is what the fake runner returns, `code` what the whole command must end with.
    // `pagesRun` is 0 when the runner must not be called at all.
    struct Case {
        std::string input;
        int runnerCode;
        int code;
        size_t pagesRun;
    };
    // A refused line turns a successful run into 3, but a runner's failure is kept as it is. When
    // no line is left to run, the command ends with 1, whether the lines were refused or only
    // blank.
    for (const Case& c : std::vector<Case>{
             {"a.org\njavascript:alert(1)\nb.org\n", 0, 3, 2},
             {"a.org\nftp://e.org/x\n", 1, 1, 1}, // what the runner says stands when it failed
             {"about:blank\n", 0, 1, 0},
             {"\n \n", 0, 1, 0},
         }) {
        const auto run = RunBatch({"extract", "pictures", "--input", "-"}, c.input, c.runnerCode);
        EXPECT_EQ(run.code, c.code) << c.input;
        EXPECT_EQ(run.seen ? run.seen->urls.size() : 0, c.pagesRun) << c.input;
        EXPECT_NE(run.err, "") << c.input;
        if (run.seen) {
            // In the second case one page runs out of two lines given. It is still labelled, so
            // the form of the output does not depend on which lines were refused.
            EXPECT_TRUE(run.seen->namePages) << "lines are labelled by the pages given";
        }
    }
}

TEST(Cli, aBatchEndsWithTheCodeOfHowItsPagesWent) {
    using pg::cli::kCannotRead;
    using pg::cli::kSomeItemsFailed;
    using pg::cli::kSucceeded;
    struct Case {
        std::vector<int> pages;
        int code;
    };
    // A code shared by all the pages is the code of the batch. Any mixture becomes
    // kSomeItemsFailed: one page that succeeded beside one that could not be read is a partial
    // failure, while two that could not be read remain kCannotRead.
    for (const Case& c : std::vector<Case>{
             {{kSucceeded}, kSucceeded},
             {{kCannotRead}, kCannotRead},
             {{kSomeItemsFailed}, kSomeItemsFailed},
             {{kSucceeded, kSucceeded, kSucceeded}, kSucceeded},
             {{kSucceeded, kCannotRead}, kSomeItemsFailed},
             {{kSomeItemsFailed, kSucceeded}, kSomeItemsFailed},
             {{kCannotRead, kCannotRead}, kCannotRead},
         }) {
        // The tally is told the number of pages beforehand, and each pageEnded call takes one from
        // those left, so it must be called once for each page.
        pg::cli::BatchTally tally(c.pages.size());
        EXPECT_EQ(tally.progressText(), "pages done: 0, left: " + std::to_string(c.pages.size()));
        for (const int page : c.pages)
            tally.pageEnded(page);
        EXPECT_EQ(tally.exitCode(), c.code) << ::testing::PrintToString(c.pages);
        EXPECT_EQ(tally.left(), 0u);
    }
}

TEST(Cli, unreadableFileExitsOne) {
    const auto run = RunWith({"scan", "pictures", "--base", "http://e.org/", "/no/such/file"});
    EXPECT_EQ(run.code, 1);
    // The message has to name the path, and standard output stays empty, so a program reading it
    // gets no half result.
    EXPECT_NE(run.err.find("/no/such/file"), std::string::npos);
    EXPECT_EQ(run.out, "");
}

TEST(Cli, badUseExitsTwoWithUsage) {
    // Options are bound to a command and sometimes to a kind: --largest is refused for extract and
    // for save flash, --jobs for save. A report covers one page, so it is refused with two pages
    // and also with --input, whatever the list holds. For --jobs, 0 and 17 are both out of range.
    // Options given without a value, or with an empty one where a value is needed, are refused
    // too.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"resolve", "only-base"},
        {"resolve", "a", "b", "c"},
        {"scan"},
        {"scan", "movies", "--base", "http://e.org/"},
        {"scan", "pictures"},
        {"scan", "pictures", "--base"},
        {"scan", "pictures", "--base", "http://e.org/", "a", "b"},
        {"scan", "pictures", "--bass", "http://e.org/"},
        {"extract"},
        {"extract", "movies", "http://e.org/"},
        {"extract", "text"},
        {"extract", "text", "http://e.org/", "--folder"},
        {"extract", "text", "http://e.org/", "--colour", "red"},
        {"extract", "text", "http://e.org/", "--input"},
        {"extract", "text", "--input", ""},
        {"extract", "pictures", "a.org", "b.org", "--report", "r.html"},
        {"extract", "pictures", "a.org", "--input", "-", "--report", "r.html"},
        {"save", "pictures", "a.org", "b.org"},
        {"save", "pictures", "--input", "-"},
        {"extract", "text", "a.org", "--jobs", "0"},
        {"extract", "text", "a.org", "--jobs", "17"},
        {"extract", "text", "a.org", "--jobs", "many"},
        {"save", "pictures", "a.org", "--jobs", "2"},
        {"extract", "flash", "a.org", "--details"},
        {"save", "flash", "a.org", "--largest"},
        {"save", "pictures", "a.org", "--min-width", "0"},
        {"save", "pictures", "a.org", "--min-height", "-4"},
        {"save", "pictures", "a.org", "--type", "jpeg,tiff"},
        {"extract", "pictures", "a.org", "--largest"},
        {"save", "pictures", "a.org", "--name", "{title}{ext}"},
        {"save", "pictures", "a.org", "--name", "{page}/{name}{ext}"},
        {"save", "pictures", "a.org", "--name", ""},
        {"save", "pictures", "a.org", "--folders", "site"},
        {"extract", "pictures", "a.org", "--name", "{n}{ext}"},
        {"crawl", "pictures", "http://a.org/", "--folders", "page"},
        {"links", "a", "b"},
    };
    for (const auto& args : bad) {
        const auto run = RunWith(args);
        // RunWith has no browser runner, so an extract row that slipped through the parser would
        // end with 1 and fail here.
        EXPECT_EQ(run.code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}

// A kind a command does not take: the kinds it does, and that command's usage only.
TEST(Cli, aWrongKindNamesTheKindsTheCommandTakes) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"save", "text", "http://e.org/"}, "save takes pictures or flash, not: text"},
        {{"save"}, "save needs a kind: pictures or flash"},
        {{"extract", "movies", "http://e.org/"},
         "extract takes text, pictures, flash, other or css, not: movies"},
        {{"crawl", "text", "http://e.org/"},
         "crawl takes pictures, flash, other or css, not: text"},
        {{"scan", "movies", "--base", "http://e.org/"},
         "scan takes pictures, flash, stylesheet-pictures or stylesheet-flash, not: movies"},
    };
    for (const auto& c : cases) {
        const auto run = RunWith(c.args);
        const std::string command = c.args[0];
        const std::string help = RunWith({command, "--help"}).out;
        // The usage line is taken from the command's own help, up to and including its first line
        // break, so rewording it needs no change here.
        const std::string usageLine = help.substr(0, help.find('\n') + 1);
        EXPECT_EQ(run.code, 2);
        // Compared whole, so the usage of any other command in the message would fail the test.
        EXPECT_EQ(run.err, "pagegleaner-cli: " + std::string(c.says) + "\n" + usageLine +
                               "Run \"pagegleaner-cli " + command +
                               " --help\" for what it does and its options.\n");
    }
}

// Asking for help is no bad use: the usage goes to standard output, and the run succeeds.
TEST(Cli, helpAndVersionPrintOnStandardOutputAndSucceed) {
    // Help wins wherever it stands: in the sixth row it follows a complete extract command, which
    // is then not run and needs no browser.
    const struct {
        std::vector<std::string> args;
        const char* begins;
    } cases[] = {
        {{"--help"}, "usage:\n"},
        {{"-h"}, "usage:\n"},
        {{"help"}, "usage:\n"},
        {{"help", "save"}, "usage: pagegleaner-cli save KIND URL"},
        {{"save", "--help"}, "usage: pagegleaner-cli save KIND URL"},
        {{"extract", "pictures", "http://e.org/", "-h"}, "usage: pagegleaner-cli extract KIND"},
        {{"links", "--help"}, "usage: pagegleaner-cli links"},
        {{"--version"}, "pagegleaner-cli "},
    };
    for (const auto& c : cases) {
        const auto run = RunWith(c.args);
        EXPECT_EQ(run.code, 0) << ::testing::PrintToString(c.args);
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the output begins with the text.
        EXPECT_EQ(run.out.rfind(c.begins, 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
    const auto extract = RunWith({"extract", "--help"}).out;
    for (const char* option :
         {"--input", "--folder", "--report", "--timeout", "--cookies", "--text-only", "--verbose"})
        EXPECT_NE(extract.find(option), std::string::npos) << option;
    // Help for an unknown command and an argument after --version are bad use, though help and the
    // version themselves succeed.
    EXPECT_EQ(RunWith({"help", "frobnicate"}).code, 2);
    EXPECT_EQ(RunWith({"--version", "x"}).code, 2);
}

// A JSON line reads back as what was written, and holds nothing but printable ASCII, so no
// text of a page can drive a terminal through it.
TEST(JsonLines, readBackWholeAndSafeOnATerminal) {
    // Holds a window title sequence, a bell, the right-to-left override U+202E (bytes E2 80 AE), a
    // line break and a tab, then the byte FF, which cannot occur in UTF-8.
    const std::string hostile =
        std::string("采页通 \x1B]0;owned\x07 \xE2\x80\xAE rtl \n tab\t") + "\xFF broken";
    const auto line = pg::cli::TextLine("http://e.org/页", hostile);
    // Read as unsigned, since bytes from 0x80 up would be negative where char is signed. The range
    // also shuts out the line break, so one record stays on one line.
    for (const unsigned char c : line)
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
    // Parsing undoes the escapes, which shows that the text was escaped and not cut. Only the byte
    // FF is changed, into EF BF BD.
    const auto parsed = nlohmann::json::parse(line);
    EXPECT_EQ(parsed["page"], "http://e.org/页");
    EXPECT_EQ(parsed["kind"], "text");
    EXPECT_EQ(parsed["text"], std::string("采页通 \x1B]0;owned\x07 \xE2\x80\xAE rtl \n tab\t") +
                                  "\xEF\xBF\xBD broken")
        << "bytes that are no UTF-8 read as U+FFFD";

    const auto saved = nlohmann::json::parse(
        pg::cli::OutcomeLine("http://e.org/a.png", "saved", "/home/u/web/a.png", ""));
    // The whole object is compared, so an empty reason must leave its key out instead of writing
    // an empty string. The failed line below shows the same for an empty path.
    EXPECT_EQ(saved, (nlohmann::json{{"address", "http://e.org/a.png"},
                                     {"status", "saved"},
                                     {"path", "/home/u/web/a.png"}}));
    const auto failed =
        nlohmann::json::parse(pg::cli::OutcomeLine("http://e.org/b.png", "failed", "", "HTTP 404"));
    EXPECT_EQ(failed["reason"], "HTTP 404");
    EXPECT_FALSE(failed.contains("path"));

    const auto links = RunWith({"links", "--json"}, "http://e.org/m.swf\nhttp://e.org/d.pdf\n");
    EXPECT_EQ(links.code, 0);
    // Compared as text and not parsed, so the order of the keys is fixed too: the kind, then the
    // address.
    EXPECT_EQ(links.out, "{\"kind\":\"flash\",\"address\":\"http://e.org/m.swf\"}\n"
                         "{\"kind\":\"other\",\"address\":\"http://e.org/d.pdf\"}\n");
}

TEST(Cli, addressesAndFoldersThatCannotBeExtractedFromAreRefusedAtOnce) {
    // The scheme is judged without regard to case, and a `//` after javascript does not make it a
    // web address. An address of spaces counts as empty, and so does a folder of spaces, even when
    // the page itself is good.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"extract", "text", ""},
          {"extract", "text", "   "},
          {"extract", "pictures", "http://[::1"},
          {"extract", "pictures", "javascript:alert(1)"},
          {"extract", "pictures", "JavaScript://%0aalert(1)"},
          {"extract", "pictures", "data:text/html,<img src=x.gif>"},
          {"extract", "pictures", "chrome://settings"},
          {"extract", "pictures", "about:blank"},
          {"extract", "pictures", "ftp://e.org/a.html"},
          {"extract", "pictures", "http://e.org/", "--folder", ""},
          {"extract", "pictures", "http://e.org/", "--folder", "  "}}) {
        bool ran = false;
        std::istringstream in;
        std::ostringstream out, err;
        const int code = pg::cli::RunCli(
            args, in, out, err, [&](const pg::cli::ExtractRequest&, std::ostream&, std::ostream&) {
                ran = true;
                return 0;
            });
        EXPECT_EQ(code, 2) << ::testing::PrintToString(args);
        // The code alone would not show that the refusal came before any browser work; the flag
        // does.
        EXPECT_FALSE(ran) << ::testing::PrintToString(args);
    }
    // The other side of the rule: a bare host name, an IPv6 address with its brackets closed and a
    // port, a path on disk and a space within an address must all reach the runner.
    for (const char* fine : {"example.org", "http://[::1]:8080/a.html", "/home/u/page.html",
                             "https://e.org/a b.html"}) {
        bool ran = false;
        std::istringstream in;
        std::ostringstream out, err;
        pg::cli::RunCli({"extract", "pictures", fine}, in, out, err,
                        [&](const pg::cli::ExtractRequest&, std::ostream&, std::ostream&) {
                            ran = true;
                            return 0;
                        });
        EXPECT_TRUE(ran) << fine << ": " << err.str();
    }
}

TEST(Cli, aFolderGivenAsAFileExitsOne) {
    // On Linux a folder can often be opened like a file and fails only when read, so it must be
    // told apart from an empty file.
    const std::string folder = std::filesystem::temp_directory_path().string();
    const auto scan = RunWith({"scan", "pictures", "--base", "http://e.org/", folder});
    EXPECT_EQ(scan.code, 1);
    EXPECT_NE(scan.err.find("is a folder"), std::string::npos);
    EXPECT_EQ(RunWith({"links", folder}).code, 1);
}

TEST(Cli, controlCharactersNeverReachTheTerminal) {
    // In an address, control characters are percent-encoded instead of dropped: the escape becomes
    // %1B and the bell, written `\a` here, becomes %07. The address keeps every character in a
    // form that can be printed.
    const auto links = RunWith({"links"}, "http://e.org/\x1b]0;owned\a.zip\n");
    EXPECT_EQ(links.out, "other\thttp://e.org/%1B]0;owned%07.zip\n");
    EXPECT_EQ(RunWith({"resolve", "http://e.org/", "a\x1b[2Jb.gif"}).out,
              "http://e.org/a%1B[2Jb.gif\n");

    // In running text, whole sequences go: colours with their parameters, and titles and links up
    // to the bell or the escape and backslash that end them. A sequence cut off by the end of the
    // text goes too. Tabs, line breaks and Chinese text stay. Of the C1 form, C2 9B, only the
    // control character goes and `2J` is left as plain text. That literal is split because `\x9b2`
    // would be read as one longer escape.
    const struct {
        const char* text;
        const char* shown;
    } texts[] = {
        {"plain\ttext\nnext", "plain\ttext\nnext"},
        {"red \x1b[31mALERT\x1b[0m done", "red ALERT done"},
        {"title \x1b]0;pwned\x07 after", "title  after"},
        {"osc \x1b]8;;http://x\x1b\\link\x1b]8;;\x1b\\ end", "osc link end"},
        {"c1 \xc2\x9b"
         "2J csi",
         "c1 2J csi"},
        {"bell\x07 and cr\r back", "bell and cr back"},
        {"中文 stays", "中文 stays"},
        {"cut at the end \x1b[", "cut at the end "},
    };
    for (const auto& t : texts)
        EXPECT_EQ(pg::cli::TerminalText(t.text), t.shown) << t.text;
}
