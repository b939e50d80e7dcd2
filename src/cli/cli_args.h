#pragma once

// Reads the command line of pagegleaner-cli into a request; knows nothing of what runs it.

#include "core/name_template.h"
#include "crawl/crawl_address.h"
#include "details/picture_choice.h"
#include "platform/browser_profiles.h"
#include "platform/cookie_jar.h"
#include "platform/redis_client.h"
#include "save/saving_rules.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pg::cli {

struct ResolveRequest {
    std::string base;
    std::string reference;
};

enum class ScanKind { Pictures, Flash, StyleSheetPictures, StyleSheetFlash };

struct ScanRequest {
    ScanKind kind;
    std::string base;
    std::optional<std::string> file; // standard input when absent
};

// Loading and extracting one page, all told, ends after this long unless --timeout says
// otherwise.
inline constexpr int kDefaultExtractTimeoutSeconds = 600;

enum class ExtractKind { Text, Pictures, Flash, Other, Css };

// `crawl`: the start pages, then the pages their links lead to, as far as these say.
struct CrawlOptions {
    int depth = 1; // links from a start page
    crawl::CrawlScope scope = crawl::CrawlScope::Host;
    size_t maxPages = 500;
    // Between two pages of one host; none given: 0 for this machine, 500 ms otherwise.
    std::optional<int> delayMs;
    std::optional<std::string> state; // the journal to resume from and add to
    bool followAll = false;           // logout-looking links too
    bool save = false;                // each item found is saved into the folder
    // --queue: the Redis server whose queue workers on several machines share; the password
    // may come from REDISCLI_AUTH, filled in before the run.
    std::optional<platform::RedisAddress> queue;
    std::optional<std::string> crawlName; // --crawl-name; else one made of the start pages
};

struct ExtractRequest {
    ExtractKind kind;
    // The pages, in order. One browser engine runs them all, one after the other.
    std::vector<std::string> urls;
    // --input: a file of further pages, one address a line, "-" for standard input. Its pages
    // follow those named on the command line.
    std::optional<std::string> input;
    // With more than one page, each output line starts with its page's address and a tab.
    bool namePages = false;
    std::optional<std::string> folder; // the picture folder; the settings' one when absent
    std::optional<std::string> report; // where to write the report page; one page only
    int timeoutSeconds = kDefaultExtractTimeoutSeconds; // for each page
    // `save`: after extracting, every found picture or Flash movie is saved into the folder
    // as save-all does, and each outcome is printed instead of the list.
    bool saveAll = false;
    // --text-only: the text scans alone, without what the live document shows.
    bool textOnly = false;
    // --scroll: each page is scrolled to its end first, for what it loads as it is scrolled.
    bool scroll = false;
    // --verbose: the browser engine's own messages on standard error too.
    bool verbose = false;
    // --json: JSON Lines instead of the plain lines.
    bool json = false;
    // --cookies: a cookies.txt whose cookies go into the browser before the first page.
    std::optional<std::string> cookieFile;
    // --cookies-from-browser: the cookies of a desktop browser's profile, for this run only.
    std::optional<platform::BrowserProfileChoice> cookiesFromBrowser;
    std::vector<platform::Cookie> cookies; // read from cookieFile and the browser before the run
    // --jobs: pages loaded at the same time, each in a page of its own in the one engine; 0
    // for the default (PagesAtOnce: twice the cores, 4 to 8). The output stays in input order.
    int jobs = 0;
    // --details (extract pictures): each picture's status, size, bytes and type after it.
    bool details = false;
    // save pictures with --min-width, --min-height, --type or --largest: the pictures are
    // probed first and only those the filter keeps are saved.
    std::optional<details::PictureFilter> filter;
    // --name and --folders (save, crawl --save): the saved files' names, and the subfolder of
    // each page's items.
    core::NameTemplate nameTemplate;
    save::FolderScheme folders = save::FolderScheme::None;
    // `crawl`: the pages are a crawl's start pages.
    std::optional<CrawlOptions> crawl;
};

// `robots FILE URL`: whether a robots.txt lets an agent fetch an address.
struct RobotsRequest {
    std::string file; // "-" for standard input
    std::string url;  // normalised as a crawl spells it
    std::string agent = "pagegleaner";
};

struct LinksRequest {
    std::optional<std::string> file; // standard input when absent
    bool json = false;
};

// --help, -h or help: the usage of every command, or of `command`.
struct HelpRequest {
    std::string command;
};

struct VersionRequest {};

// `crawl-status`: where a crawl shared in a queue stands.
struct CrawlStatusRequest {
    platform::RedisAddress queue;
    std::optional<std::string> crawlName; // the only crawl in the queue when absent
    bool json = false;
};

// What went wrong with the words given; the caller prints the usage text: of `command` alone
// when the words named one, else of every command.
struct UsageError {
    std::string message;
    std::string command = {}; // the command whose usage line goes with it; empty for none
};

using Request = std::variant<ResolveRequest, ScanRequest, ExtractRequest, LinksRequest,
                             RobotsRequest, HelpRequest, VersionRequest, CrawlStatusRequest>;

std::variant<Request, UsageError> ParseArguments(const std::vector<std::string>& args);

// The name the command line gives the kind ("pictures").
const char* ExtractKindName(ExtractKind kind);

// Why the text cannot be extracted from, or nothing when it can: only web pages and local
// files can, written whole.
std::optional<std::string> RefusedAddress(const std::string& text);

} // namespace pg::cli
