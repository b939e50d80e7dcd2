/*
 * Turns the command-line arguments into one action and an exit code. RunCli parses them, picks a
 * handler by the type of request the parsed variant holds, and passes on its streams, so results
 * go to out and complaints to err. The handlers take their input through a few reading helpers,
 * which throw ReadFailure or UnusableFile; RunCli catches both and turns them into kCannotRead and
 * kBadUse. The extraction itself is done by a runner the caller passes in, for which RunExtract
 * only prepares the request: cookies first, then pages.
 */
#include "cli/cli_runner.h"

#include "cli/help_text.h"
#include "cli/json_lines.h"
#include "cli/print_lines.h"
#include "core/text.h"
#include "core/typed_address.h"
#include "crawl/crawl_address.h"
#include "crawl/robots.h"
#include "crawl/shared_crawl_queue.h"
#include "extract/link_collector.h"
#include "extract/page_lists.h"
#include "extract/scanners.h"
#include "extract/url_resolution.h"
#include "platform/app_paths.h"
#include "platform/browser_cookies.h"
#include "platform/file_io.h"
#include "platform/netscape_cookies.h"
#include "platform/url_check.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pg::cli {

namespace {

// A plain struct, not derived from std::exception, so a handler for std::exception does not catch
// it; RunCli has to name the type.
struct ReadFailure {
    std::string reason;
};

// Words that name a file the command cannot use: bad use, as a wrong option is.
struct UnusableFile {
    std::string reason;
};

// A cookie file larger than this is no browser's export.
constexpr std::size_t kMaxCookieFileBytes = 16 * 1024 * 1024;

// Both ways to fail, a file that cannot be read within the limit and one the parser rejects,
// become UnusableFile, so a bad cookie file ends in kBadUse and not in kCannotRead.
std::vector<platform::Cookie> ReadCookieFile(const std::string& file) {
    const std::optional<std::string> text = platform::ReadFileUpTo(file, kMaxCookieFileBytes);
    // The shift by 20 turns bytes into MiB, 16 * 1024 * 1024 >> 20 being 16, so the message
    // follows the constant when that changes.
    if (!text)
        throw UnusableFile{file + ": cannot be read as a cookie file (a regular file of at most " +
                           std::to_string(kMaxCookieFileBytes >> 20) + " MiB)"};
    try {
        return platform::ParseNetscapeCookies(*text, std::time(nullptr));
    } catch (const platform::CookieFileError& e) {
        throw UnusableFile{file + ": " + e.what()};
    }
}

// No file name means the given input stream, read to its end. An empty source gives an empty
// string and is no failure.
std::string ReadAll(const std::optional<std::string>& file, std::istream& in) {
    std::ostringstream text;
    if (!file) {
        text << in.rdbuf();
        return text.str();
    }
    // Asked before opening, because on some platforms a folder opens like a file and only reading
    // it fails. With the error_code overload a missing path does not throw: it counts as no
    // folder, and the failed open below reports it.
    std::error_code ec;
    if (std::filesystem::is_directory(*file, ec))
        throw ReadFailure{*file + ": is a folder, not a file"};
    std::ifstream stream(*file, std::ios::binary);
    if (!stream)
        throw ReadFailure{*file + ": " + std::strerror(errno)};
    text << stream.rdbuf();
    if (stream.bad())
        throw ReadFailure{*file + ": read error"};
    return text.str();
}

// The page kinds collect their finds in doc and are printed from its lists, which is why
// CreatePageLists comes before any scan. The style sheet kinds leave doc alone: they work on the
// text split into lines and return what they found.
void RunScan(const ScanRequest& request, std::istream& in, std::ostream& out) {
    const std::string text = ReadAll(request.file, in);
    extract::PageLists doc;
    extract::CreatePageLists(doc);
    std::vector<std::string> lines;
    switch (request.kind) {
    case ScanKind::Pictures:
        extract::ScanPagePictures(text, request.base, {}, doc);
        PrintLines(doc.PictureList->entries(), out);
        break;
    case ScanKind::Flash:
        extract::ScanPageFlash(text, request.base, doc);
        PrintLines(doc.FlashList->entries(), out);
        break;
    case ScanKind::StyleSheetPictures:
        lines = core::SplitLines(text);
        PrintLines(extract::FindStyleSheetPictures(request.base, lines), out);
        break;
    case ScanKind::StyleSheetFlash:
        lines = core::SplitLines(text);
        PrintLines(extract::FindStyleSheetFlash(request.base, lines), out);
        break;
    }
}

// The first `limit` bytes of a file, or of standard input for "-".
std::string ReadHead(const std::string& file, std::istream& in, size_t limit) {
    std::ifstream stream;
    // Points at the given input or at the local stream, so that one read serves both. The stream
    // is declared outside the block that opens it because it has to live until that read.
    std::istream* source = &in;
    if (file != "-") {
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec))
            throw ReadFailure{file + ": is a folder, not a file"};
        stream.open(file, std::ios::binary);
        if (!stream)
            throw ReadFailure{file + ": " + std::strerror(errno)};
        source = &stream;
    }
    std::string text(limit, '\0');
    source->read(text.data(), static_cast<std::streamsize>(limit));
    // A source shorter than the limit sets eofbit and failbit but not badbit, so running out of
    // data early is no error.
    if (source->bad())
        throw ReadFailure{file + ": read error"};
    // Cuts off the zero bytes the string was filled with: at a limit of 100, a file of 30 bytes
    // leaves a string of 30.
    text.resize(static_cast<size_t>(source->gcount()));
    return text;
}

// Only the path and query of the address are matched against the rules; its host plays no part.
// "disallowed" is an answer and no failure, so the exit code is kSucceeded either way.
void RunRobots(const RobotsRequest& request, std::istream& in, std::ostream& out) {
    // The same size limit as for a robots.txt the crawl fetches, so both judge by the same part of
    // a long file.
    const auto rules = crawl::RobotsRules::Parse(
        ReadHead(request.file, in, crawl::RobotsRules::kMaxBytes), request.agent);
    out << (rules.allows(platform::UrlPathAndQuery(request.url)) ? "allowed" : "disallowed")
        << '\n';
}

// The lines of a list of addresses, trimmed, blank ones left out.
std::vector<std::string> ListedLines(const std::string& text) {
    // Order and repeats are kept, and nothing here tests whether a line is an address; that is
    // left to the callers.
    std::vector<std::string> lines;
    for (const auto& line : core::SplitLines(text)) {
        if (!core::TrimView(line).empty())
            lines.push_back(core::Trim(line));
    }
    return lines;
}

// Prints the whole Flash list and then the whole list of other resources, so the output does not
// keep the order of the input. In plain text a tab parts the label from the address.
void RunLinks(const LinksRequest& request, std::istream& in, std::ostream& out) {
    const std::vector<std::string> links = ListedLines(ReadAll(request.file, in));
    extract::PageLists doc;
    extract::CreatePageLists(doc);
    extract::CollectLinks(links, doc);
    for (const auto& address : doc.FlashList->entries())
        out << (request.json ? LinkLine("flash", address) : "flash\t" + TerminalAddress(address))
            << '\n';
    for (const auto& address : doc.OtherResourceList->entries())
        out << (request.json ? LinkLine("other", address) : "other\t" + TerminalAddress(address))
            << '\n';
}

// Adds the pages of --input to the request. A line that is no page to extract from is named on
// standard error and left out; returns how many were.
size_t AddInputPages(ExtractRequest& request, std::istream& in, std::ostream& err) {
    // Works on the request in place: usable lines are added after the pages it already has.
    if (!request.input)
        return 0;
    // ReadAll takes an absent name as standard input, so "-" is turned into one here.
    const std::optional<std::string> file =
        *request.input == "-" ? std::nullopt : std::optional(*request.input);
    size_t refused = 0;
    for (auto& line : ListedLines(ReadAll(file, in))) {
        // Every line has to pass RefusedAddress; for a crawl it must also normalise to a crawl
        // address. CrawlRun puts its start pages through the same steps and drops a failing one
        // without a message, so it has to be named here.
        auto reason = RefusedAddress(line);
        if (!reason && request.crawl &&
            !crawl::NormaliseCrawlAddress(core::NormaliseTypedAddress(line).address))
            reason = "crawl follows http and https pages only: " + line;
        if (reason) {
            err << "pagegleaner-cli: " << TerminalText(*reason) << '\n';
            ++refused;
            continue;
        }
        request.urls.push_back(std::move(line));
    }
    return refused;
}

// The password of a queue's server from REDISCLI_AUTH, as redis-cli takes it, where the
// address gives none.
void AddQueuePassword(std::optional<platform::RedisAddress>& queue) {
    // A password in the address wins over the variable. An unset or empty variable changes
    // nothing, and neither does a request without a queue.
    const char* password = std::getenv("REDISCLI_AUTH");
    if (queue && !queue->password && password && *password)
        queue->password = password;
}

// Failures of the queue are turned into exit codes here, not thrown on to RunCli. Without a crawl
// name the queue must hold exactly one crawl: none gives kCannotRead, several give kBadUse with
// their names listed.
int RunCrawlStatus(CrawlStatusRequest request, std::ostream& out, std::ostream& err) {
    std::optional<platform::RedisAddress> queue = request.queue;
    AddQueuePassword(queue);
    const auto complain = [&](const std::string& message, int code) {
        err << "pagegleaner-cli: " << TerminalText(message) << '\n';
        return code;
    };
    try {
        platform::RedisClient client(*queue);
        std::string name;
        if (request.crawlName) {
            name = *request.crawlName;
        } else {
            const auto names = crawl::CrawlNames(client);
            if (names.empty())
                return complain("no crawl in the queue at " + queue->shown(), kCannotRead);
            if (names.size() > 1) {
                std::string list;
                for (const auto& each : names)
                    list += (list.empty() ? "" : ", ") + each;
                return complain(
                    "the queue holds several crawls; name one with --crawl-name: " + list, kBadUse);
            }
            name = names.front();
        }
        const crawl::CrawlCounts counts = crawl::SharedCrawlCounts(client, name);
        // One table feeds both forms of output, so the JSON keys and the text labels cannot drift
        // apart.
        const std::pair<const char*, size_t> fields[] = {
            {"queued", counts.queued},  {"running", counts.running}, {"done", counts.done},
            {"failed", counts.failed},  {"items", counts.items},     {"saved", counts.saved},
            {"workers", counts.workers}};
        if (request.json) {
            // ordered_json keeps the keys in the order of the table, where the plain json type
            // would sort them by name.
            nlohmann::ordered_json line;
            for (const auto& [key, value] : fields)
                line[key] = value;
            out << line.dump() << '\n';
        } else {
            for (const auto& [key, value] : fields)
                out << key << ": " << value << '\n';
        }
    } catch (const platform::RedisError& error) {
        return complain(error.what(), kCannotRead);
    } catch (const crawl::QueueError& error) {
        return complain(error.what(), kCannotRead);
    }
    return kSucceeded;
}

// The cookies of the browser's profile, added to the request's. What is told of them is how
// many and from where, never what they hold.
void AddBrowserCookies(ExtractRequest& request, std::ostream& err) {
    if (!request.cookiesFromBrowser)
        return;
    platform::BrowserCookies found;
    // The two errors part ways here: a profile error ends in kBadUse, a failure to read the
    // cookies in kCannotRead.
    try {
        found = platform::ReadBrowserCookies(*request.cookiesFromBrowser, platform::HomeFolder(),
                                             platform::ConfigHomeFolder(), std::time(nullptr));
    } catch (const platform::BrowserProfileError& e) {
        throw UnusableFile{e.what()};
    } catch (const platform::BrowserCookiesError& e) {
        throw ReadFailure{e.what()};
    }
    // Cookies that cannot be decrypted do not stop the run. The loss is told even without verbose,
    // unlike the number taken below.
    if (found.undecryptable > 0)
        err << "pagegleaner-cli: " << found.undecryptable << " cookies of "
            << TerminalText(found.database) << " cannot be decrypted; left out"
            << (found.keyring.empty() ? "" : " (" + TerminalText(found.keyring) + ")") << '\n';
    if (request.verbose)
        err << "pagegleaner-cli: took " << found.cookies.size() << " cookies from "
            << TerminalText(found.database) << '\n';
    request.cookies.insert(request.cookies.end(), std::make_move_iterator(found.cookies.begin()),
                           std::make_move_iterator(found.cookies.end()));
}

// Runs the extraction of every page. Pages left out count as failed ones do.
int RunExtract(ExtractRequest request, std::istream& in, std::ostream& out, std::ostream& err,
               const ExtractRunner& extract) {
    // The cookie file has to come first, because it replaces the request's cookies while
    // AddBrowserCookies appends. The other way round, the browser's cookies would be lost.
    if (request.cookieFile)
        request.cookies = ReadCookieFile(*request.cookieFile);
    AddBrowserCookies(request, err);
    if (request.crawl)
        AddQueuePassword(request.crawl->queue);
    // Refused lines still count later on: with one usable page and one refused line, 1 + 1 > 1 has
    // the lines labelled although a single page runs.
    const size_t refused = AddInputPages(request, in, err);
    // Also the case where every line of the input was refused and no page came from the arguments:
    // that gives kCannotRead, not kSomeItemsFailed.
    if (request.urls.empty()) {
        err << "pagegleaner-cli: no page to extract from\n";
        return kCannotRead;
    }
    // Whether lines are labelled depends on the pages given, not on which of them could run.
    request.namePages = request.urls.size() + refused > 1;
    const int code = extract(request, out, err);
    // Refused lines only lower a full success to kSomeItemsFailed; a failure code from the runner
    // passes through unchanged.
    return refused > 0 && code == kSucceeded ? kSomeItemsFailed : code;
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const ExtractRunner& extract) {
    const auto parsed = ParseArguments(args);
    // An error tied to a command with help shows just the first line of that help and how to get
    // the rest. Any other error shows the whole usage text.
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        err << "pagegleaner-cli: " << TerminalText(usage->message) << '\n';
        const auto help = usage->command.empty() ? std::nullopt : CommandHelp(usage->command);
        if (help)
            err << help->substr(0, help->find('\n') + 1) << "Run \"pagegleaner-cli "
                << usage->command << " --help\" for what it does and its options.\n";
        else
            err << UsageText();
        return kBadUse;
    }
    const auto& request = std::get<Request>(parsed);
    try {
        if (const auto* help = std::get_if<HelpRequest>(&request)) {
            out << (help->command.empty() ? UsageText() : *CommandHelp(help->command));
        } else if (std::holds_alternative<VersionRequest>(request)) {
            out << "pagegleaner-cli " << PG_VERSION << '\n';
        } else if (const auto* resolve = std::get_if<ResolveRequest>(&request)) {
            out << TerminalAddress(extract::ResolveUrl(resolve->base, resolve->reference)) << '\n';
        } else if (const auto* scan = std::get_if<ScanRequest>(&request)) {
            RunScan(*scan, in, out);
        } else if (const auto* links = std::get_if<LinksRequest>(&request)) {
            RunLinks(*links, in, out);
        } else if (const auto* robots = std::get_if<RobotsRequest>(&request)) {
            RunRobots(*robots, in, out);
        } else if (const auto* status = std::get_if<CrawlStatusRequest>(&request)) {
            return RunCrawlStatus(*status, out, err);
        } else if (extract) {
            // The last type is taken without a test, and std::get throws if the variant holds
            // another one, so a new type of request needs a branch of its own above. An empty
            // runner tests false and falls through to the message below.
            return RunExtract(std::get<ExtractRequest>(request), in, out, err, extract);
        } else {
            err << "pagegleaner-cli: this build has no browser to extract with\n";
            return kCannotRead;
        }
    } catch (const ReadFailure& failure) {
        err << "pagegleaner-cli: " << TerminalText(failure.reason) << '\n';
        return kCannotRead;
    } catch (const UnusableFile& failure) {
        err << "pagegleaner-cli: " << TerminalText(failure.reason) << '\n';
        return kBadUse;
    }
    // Reached by the branches that give no exit code of their own: they have either thrown or
    // succeeded.
    out.flush();
    return kSucceeded;
}

} // namespace pg::cli
