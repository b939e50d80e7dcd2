/*
 * Turns the words after the program name into one typed Request, or into a UsageError that says
 * which word or value was refused. ParseArguments answers help and version itself, then hands the
 * words to the parser of the named command. Those parsers, except for resolve, first sort the
 * words with SplitWords into options, flags and plain words, then check the values and fill in a
 * request. What several commands share is read by ReadShared, ReadNaming and ReadQueue, which
 * write into the caller's request and return an error or nothing. The first fault found ends the
 * parse, so a half-filled request never leaves a parser.
 */
#include "cli/cli_args.h"

#include "cli/help_text.h"
#include "core/text.h"
#include "core/typed_address.h"
#include "core/url_scheme.h"
#include "crawl/frontier.h"
#include "crawl/shared_crawl_queue.h"
#include "platform/url_check.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace pg::cli {

namespace {

// Options of the form "--name VALUE", options without a value ("--name"), and at most
// `positional` plain words.
struct Words {
    // Keyed by the name with its dashes, such as "--folder". An option given twice keeps its last
    // value.
    std::map<std::string, std::string> options;
    std::set<std::string> flags;
    // In the order typed, which becomes the order of the pages for extract and crawl.
    std::vector<std::string> plain;
};

// Sorts args[from] onwards, where `from` skips the command and, if it takes one, the kind. `known`
// and `flags` are the whole vocabulary of a command: a name in neither is refused here, so a later
// lookup of an option the command does not take simply finds nothing.
std::variant<Words, UsageError> SplitWords(const std::vector<std::string>& args, size_t from,
                                           const std::vector<std::string>& known, size_t positional,
                                           const std::vector<std::string>& flags = {}) {
    const auto holds = [](const std::vector<std::string>& names, const std::string& word) {
        return std::find(names.begin(), names.end(), word) != names.end();
    };
    Words words;
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& word = args[i];
        // Flags are tested first because they consume no further word; otherwise "--json" would
        // fall into the branch below and be refused as unknown or take the next word as its value.
        if (holds(flags, word)) {
            // "--" alone is not longer than two characters and so counts as a plain word, as do
            // "-" and words with a single dash. That lets "-" stand for standard input.
            words.flags.insert(word);
        } else if (word.starts_with("--") && word.size() > 2) {
            if (!holds(known, word))
                return UsageError{"unknown option: " + word};
            if (i + 1 >= args.size())
                return UsageError{word + " needs a value"};
            // The next word is the value whatever it looks like, even if it starts with "--":
            // "--folder --json" sets the folder to "--json". `word` is a reference to the name's
            // own element, so moving `i` on does not change the key.
            words.options[word] = args[++i];
        } else if (words.plain.size() < positional) {
            words.plain.push_back(word);
        } else {
            return UsageError{"unexpected argument: " + word};
        }
    }
    return words;
}

// Exact, case-sensitive lookup: "Pictures" is not "pictures".
template <class Kind>
std::optional<Kind> KindNamed(const std::map<std::string, Kind>& kinds, const std::string& name) {
    const auto kind = kinds.find(name);
    return kind == kinds.end() ? std::nullopt : std::optional<Kind>(kind->second);
}

// An absent option gives nothing, while one given as "" gives an empty string. Callers rely on
// that difference to refuse an empty value instead of using the default.
std::optional<std::string> Option(const Words& words, const std::string& name) {
    const auto value = words.options.find(name);
    return value == words.options.end() ? std::nullopt : std::optional(value->second);
}

// Accepts 1 to 86400 written in digits alone, so a sign, a space or a decimal point is refused.
std::optional<int> PositiveSeconds(const std::string& text) {
    // Checking digits and length first keeps std::stoi from throwing: five digits reach 99999 at
    // most, which fits an int. Leading zeros count towards the length, so "00060" gives 60 but
    // "000060" is refused.
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int seconds = std::stoi(text);
    if (seconds < 1 || seconds > 86400)
        return std::nullopt;
    return seconds;
}

// A whole number from 1 to `most`.
std::optional<int> WholeNumber(const std::string& text, int most, int least = 1) {
    // Seven digits are enough for the largest bound passed in, 1000000, and cannot overflow
    // std::stoi. A larger `most` would need a longer limit here.
    if (text.empty() || text.size() > 7 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int number = std::stoi(text);
    return number >= least && number <= most ? std::optional(number) : std::nullopt;
}

// The picture filter `save` was given; nothing when it was given none.
std::optional<std::variant<details::PictureFilter, UsageError>> ReadFilter(const Words& words) {
    // Three outcomes: nothing when no filter option was given, a UsageError for a bad value, else
    // the filter. Callers must look for the error inside the variant before they take the filter.
    details::PictureFilter filter;
    bool given = false;
    // Pairs each option name with the address of the field it fills, so one loop body checks and
    // stores both measures.
    for (const auto& [name, side] : {std::pair("--min-width", &filter.minWidth),
                                     std::pair("--min-height", &filter.minHeight)}) {
        if (const auto value = Option(words, name)) {
            const auto pixels = WholeNumber(*value, 100000);
            if (!pixels)
                return UsageError{std::string(name) +
                                  " takes a whole number of pixels from 1 to 100000"};
            *side = *pixels;
            given = true;
        }
    }
    if (const auto types = Option(words, "--type")) {
        const auto bits = details::ParseTypeBits(*types);
        if (!bits)
            return UsageError{"--type takes a list of jpeg, png, gif, webp, avif, svg, other"};
        filter.types = *bits;
        given = true;
    }
    if (words.flags.count("--largest") > 0) {
        filter.largestOnly = true;
        given = true;
    }
    // Returning an untouched filter instead would make a plain save look like a filtered one,
    // whose pictures are probed first.
    if (!given)
        return std::nullopt;
    return filter;
}

// A kind the command does not take (or none), with the kinds it does.
UsageError KindError(const std::string& command, const std::string& kinds,
                     const std::vector<std::string>& args) {
    // Guards the args[1] below. Both errors name the command, so the caller prints the usage of
    // that command alone.
    if (args.size() < 2)
        return {command + " needs a kind: " + kinds, command};
    return {command + " takes " + kinds + ", not: " + args[1], command};
}

std::variant<Request, UsageError> ParseScan(const std::vector<std::string>& args) {
    static const std::map<std::string, ScanKind> kinds = {
        {"pictures", ScanKind::Pictures},
        {"flash", ScanKind::Flash},
        {"stylesheet-pictures", ScanKind::StyleSheetPictures},
        {"stylesheet-flash", ScanKind::StyleSheetFlash},
    };
    // The kind has to follow the command directly: in "scan --base URL pictures" the word "--base"
    // is taken for the kind and refused.
    const auto kind = args.size() < 2 ? std::nullopt : KindNamed(kinds, args[1]);
    if (!kind)
        return KindError("scan", "pictures, flash, stylesheet-pictures or stylesheet-flash", args);
    auto split = SplitWords(args, 2, {"--base"}, 1);
    if (auto* error = std::get_if<UsageError>(&split))
        return *error;
    const Words& words = std::get<Words>(split);
    const auto base = Option(words, "--base");
    if (!base)
        return UsageError{"scan needs --base URL"};
    return Request{ScanRequest{*kind, *base,
                               words.plain.empty() ? std::nullopt : std::optional(words.plain[0])}};
}

// The extraction kinds by the names the command line gives them.
const std::map<std::string, ExtractKind>& ExtractKinds() {
    // Built on the first call and kept until the program ends, so references and name pointers
    // taken from it stay valid. ExtractKindName depends on that.
    static const std::map<std::string, ExtractKind> kinds = {
        {"text", ExtractKind::Text},   {"pictures", ExtractKind::Pictures},
        {"flash", ExtractKind::Flash}, {"other", ExtractKind::Other},
        {"css", ExtractKind::Css},
    };
    return kinds;
}

// What extract, save and crawl take alike: the folder, the cookie file, --verbose, --json,
// --jobs and --timeout.
std::optional<UsageError> ReadShared(const Words& words, ExtractRequest& request) {
    // Fills the request as it goes, so after an error it is partly written and the caller must
    // drop it. A field whose option was not given, or that the command does not take, ends up
    // empty or keeps its default: save has no --jobs, so its `jobs` stays 0.
    request.folder = Option(words, "--folder");
    request.scroll = words.flags.count("--scroll") > 0;
    request.cookieFile = Option(words, "--cookies");
    request.verbose = words.flags.count("--verbose") > 0;
    request.json = words.flags.count("--json") > 0;
    if (request.cookieFile && request.cookieFile->empty())
        return UsageError{"--cookies needs a file"};
    if (const auto browser = Option(words, "--cookies-from-browser")) {
        // The parser reports a bad choice by throwing; it is turned into a UsageError here so that
        // callers of ParseArguments have one way to learn of bad words.
        try {
            request.cookiesFromBrowser = platform::ParseBrowserProfileChoice(*browser);
        } catch (const platform::BrowserProfileError& e) {
            return UsageError{e.what()};
        }
    }
    // A folder of blanks alone is refused, but otherwise the text is kept as typed, untrimmed.
    if (request.folder && core::TrimView(*request.folder).empty())
        return UsageError{"--folder needs a folder"};
    if (const auto jobs = Option(words, "--jobs")) {
        // 0 is refused, since in the request it stands for "no number given, use the default".
        const auto count = WholeNumber(*jobs, 16);
        if (!count)
            return UsageError{"--jobs takes a whole number of pages from 1 to 16"};
        request.jobs = *count;
    }
    if (const auto timeout = Option(words, "--timeout")) {
        const auto seconds = PositiveSeconds(*timeout);
        if (!seconds)
            return UsageError{"--timeout takes a whole number of seconds from 1 to 86400"};
        request.timeoutSeconds = *seconds;
    }
    return std::nullopt;
}

// --name TEMPLATE and --folders page|host|none, which only a save takes.
std::optional<UsageError> ReadNaming(const Words& words, ExtractRequest& request, bool saves) {
    const auto text = Option(words, "--name");
    const auto folders = Option(words, "--folders");
    // `saves` is true for the save command and follows --save for a crawl. extract never gets this
    // far with either option, because SplitWords does not know them there.
    if ((text || folders) && !saves)
        return UsageError{"--name and --folders name saved files: crawl needs --save with them"};
    if (text) {
        try {
            request.nameTemplate = core::NameTemplate::Parse(*text);
        } catch (const core::NameTemplateError& e) {
            return UsageError{std::string("--name: ") + e.what()};
        }
    }
    if (folders) {
        const auto scheme = save::FolderSchemeNamed(*folders);
        if (!scheme)
            return UsageError{"--folders takes page, host or none"};
        request.folders = *scheme;
    }
    return std::nullopt;
}

// Serves both extract and save; args[0] tells which, and decides the kinds, the options and the
// number of addresses taken.
std::variant<Request, UsageError> ParseExtract(const std::vector<std::string>& args) {
    const auto& kinds = ExtractKinds();
    static const std::map<std::string, ExtractKind> savedKinds = {
        {"pictures", ExtractKind::Pictures},
        {"flash", ExtractKind::Flash},
    };
    const bool saveAll = args[0] == "save";
    const auto kind =
        args.size() < 2 ? std::nullopt : KindNamed(saveAll ? savedKinds : kinds, args[1]);
    if (!kind)
        return KindError(
            args[0], saveAll ? "pictures or flash" : "text, pictures, flash, other or css", args);
    // `save` saves one page's items; `extract` runs as many pages as it is given.
    std::vector<std::string> flags = {"--text-only", "--verbose", "--json", "--scroll"};
    // Just one of the two is added, so "extract pictures --largest" and "save pictures --details"
    // are refused as unknown options.
    flags.push_back(saveAll ? "--largest" : "--details");
    auto split =
        saveAll ? SplitWords(args, 2,
                             {"--folder", "--timeout", "--cookies", "--min-width", "--min-height",
                              "--type", "--name", "--folders", "--cookies-from-browser"},
                             1, flags)
                : SplitWords(args, 2,
                             {"--folder", "--report", "--timeout", "--input", "--cookies", "--jobs",
                              "--cookies-from-browser"},
                             std::numeric_limits<size_t>::max(), flags);
    if (auto* error = std::get_if<UsageError>(&split))
        return *error;
    const Words& words = std::get<Words>(split);
    // The braces matter: `kind` has no default of its own and would be indeterminate without them.
    ExtractRequest request{};
    request.kind = *kind;
    request.urls = words.plain;
    request.input = Option(words, "--input");
    request.report = Option(words, "--report");
    request.saveAll = saveAll;
    request.textOnly = words.flags.count("--text-only") > 0;
    request.details = words.flags.count("--details") > 0;
    if (request.details && request.kind != ExtractKind::Pictures)
        return UsageError{"--details tells of pictures only"};
    // A bad value is reported before the wrong kind: "save flash --min-width 0" complains of the
    // number, "save flash --min-width 10" of the kind.
    if (auto filter = ReadFilter(words)) {
        if (auto* error = std::get_if<UsageError>(&*filter))
            return *error;
        if (request.kind != ExtractKind::Pictures)
            return UsageError{
                "--min-width, --min-height, --type and --largest filter pictures only"};
        request.filter = std::get<details::PictureFilter>(*filter);
    }
    // save does not take --input, so for it this always means an address on the command line.
    if (request.urls.empty() && !request.input)
        return UsageError{args[0] + " needs a URL"};
    // One refused address ends the whole command before a page is loaded. Addresses in the --input
    // file are not read here, so they do not pass through this check.
    for (const auto& url : request.urls) {
        if (const auto refused = RefusedAddress(url))
            return UsageError{*refused};
    }
    if (request.input && request.input->empty())
        return UsageError{"--input needs a file, or - for standard input"};
    // --input is refused even if its file holds a single address, since the number of pages in it
    // is not known at this point.
    if (request.report && (request.urls.size() > 1 || request.input))
        return UsageError{"--report writes the report of one page only"};
    if (auto error = ReadShared(words, request))
        return *error;
    if (auto error = ReadNaming(words, request, saveAll))
        return *error;
    return Request{request};
}

// --queue redis://… and --crawl-name NAME, which only a queue takes.
std::optional<UsageError> ReadQueue(const Words& words,
                                    std::optional<platform::RedisAddress>& queue,
                                    std::optional<std::string>& name) {
    // Both results go through reference parameters because crawl and crawl-status keep them in
    // different types of request.
    if (const auto text = Option(words, "--queue")) {
        try {
            queue = platform::ParseRedisAddress(*text);
        } catch (const platform::RedisAddressError& e) {
            return UsageError{e.what()};
        }
    }
    name = Option(words, "--crawl-name");
    // The missing queue is reported first, so a badly formed name without --queue gets this
    // message, not the one about its characters.
    if (name && !queue)
        return UsageError{"--crawl-name names a crawl in a queue: give --queue with it"};
    if (name && !crawl::IsCrawlName(*name))
        return UsageError{"--crawl-name takes 1 to 64 letters, digits, '.', '_' or '-'"};
    return std::nullopt;
}

std::variant<Request, UsageError> ParseCrawlStatus(const std::vector<std::string>& args) {
    // Starts at 1, as this command has no kind, and allows no plain words: "crawl-status shop" is
    // an unexpected argument.
    auto split = SplitWords(args, 1, {"--queue", "--crawl-name"}, 0, {"--json"});
    if (auto* error = std::get_if<UsageError>(&split))
        return *error;
    const Words& words = std::get<Words>(split);
    CrawlStatusRequest request;
    // The request's own queue is not optional, so a local one is needed to tell whether --queue
    // was given.
    std::optional<platform::RedisAddress> queue;
    if (auto error = ReadQueue(words, queue, request.crawlName))
        return *error;
    if (!queue)
        return UsageError{"crawl-status needs --queue redis://HOST[:PORT]", "crawl-status"};
    request.queue = *queue;
    request.json = words.flags.count("--json") > 0;
    return Request{request};
}

std::variant<Request, UsageError> ParseCrawl(const std::vector<std::string>& args) {
    const auto& kinds = ExtractKinds();
    const auto kind = args.size() < 2 ? std::nullopt : KindNamed(kinds, args[1]);
    // Text is in the table shared with extract but is not a kind a crawl takes, so it gets the
    // same error as an unknown word.
    if (!kind || *kind == ExtractKind::Text)
        return KindError("crawl", "pictures, flash, other or css", args);
    auto split = SplitWords(args, 2,
                            {"--depth", "--scope", "--folder", "--max-pages", "--delay", "--jobs",
                             "--state", "--timeout", "--cookies", "--name", "--folders", "--input",
                             "--queue", "--crawl-name", "--cookies-from-browser"},
                            std::numeric_limits<size_t>::max(),
                            {"--save", "--json", "--follow-all", "--verbose", "--scroll"});
    if (auto* error = std::get_if<UsageError>(&split))
        return *error;
    const Words& words = std::get<Words>(split);
    ExtractRequest request{};
    request.kind = *kind;
    request.urls = words.plain;
    // Set even for a single start page, because the crawl may go on to others.
    request.namePages = true;
    CrawlOptions crawl;
    crawl.followAll = words.flags.count("--follow-all") > 0;
    crawl.save = words.flags.count("--save") > 0;
    crawl.state = Option(words, "--state");
    request.input = Option(words, "--input");
    if (request.urls.empty() && !request.input)
        return UsageError{"crawl needs a URL"};
    if (request.input && request.input->empty())
        return UsageError{"--input needs a file, or - for standard input"};
    if (auto error = ReadQueue(words, crawl.queue, crawl.crawlName))
        return *error;
    // Comes after ReadQueue, which fills crawl.queue; before it the test could never hold.
    if (crawl.queue && crawl.state)
        return UsageError{"--queue and --state both keep a crawl's state: give one"};
    for (const auto& url : request.urls) {
        if (const auto refused = RefusedAddress(url))
            return UsageError{*refused};
        // Narrower than RefusedAddress, which lets file addresses through. The address is
        // normalised only for this test; request.urls keeps what was typed.
        if (!crawl::NormaliseCrawlAddress(core::NormaliseTypedAddress(url).address))
            return UsageError{"crawl follows http and https pages only: " + url};
    }
    if (const auto depth = Option(words, "--depth")) {
        // The lower bound of 0 is allowed here: a depth of 0 means the start pages alone. The
        // message spells out the upper bound, so it must change together with kMaxCrawlDepth.
        const auto n = WholeNumber(*depth, crawl::kMaxCrawlDepth, 0);
        if (!n)
            return UsageError{"--depth takes a whole number of links from 0 to 50"};
        crawl.depth = *n;
    }
    if (const auto scope = Option(words, "--scope")) {
        const auto named = crawl::CrawlScopeNamed(*scope);
        if (!named)
            return UsageError{"--scope takes host, site or path"};
        crawl.scope = *named;
    }
    if (const auto pages = Option(words, "--max-pages")) {
        const auto n = WholeNumber(*pages, 1000000);
        if (!n)
            return UsageError{"--max-pages takes a whole number of pages from 1 to 1000000"};
        // The cast cannot turn a negative number into a huge one, as WholeNumber gave at least 1.
        crawl.maxPages = static_cast<size_t>(*n);
    }
    if (const auto delay = Option(words, "--delay")) {
        const auto ms = WholeNumber(*delay, 600000, 0);
        if (!ms)
            return UsageError{"--delay takes a whole number of milliseconds from 0 to 600000"};
        // "--delay 0" stores 0, while leaving the option out leaves the field empty, which lets
        // the run choose a delay by host.
        crawl.delayMs = *ms;
    }
    if (crawl.state && crawl.state->empty())
        return UsageError{"--state needs a file"};
    if (auto error = ReadShared(words, request))
        return *error;
    if (auto error = ReadNaming(words, request, crawl.save))
        return *error;
    // Copied in only now that its fields are filled; a later change to `crawl` would not reach the
    // request. A request with this field set is a crawl, as the other parsers leave it empty.
    request.crawl = crawl;
    return Request{request};
}

std::variant<Request, UsageError> ParseLinks(const std::vector<std::string>& args) {
    // Takes no options with a value, so apart from --json any word longer than "--" that starts
    // with it is refused.
    auto split = SplitWords(args, 1, {}, 1, {"--json"});
    if (auto* error = std::get_if<UsageError>(&split))
        return *error;
    const Words& words = std::get<Words>(split);
    return Request{LinksRequest{words.plain.empty() ? std::nullopt : std::optional(words.plain[0]),
                                words.flags.count("--json") > 0}};
}

std::variant<Request, UsageError> ParseRobots(const std::vector<std::string>& args) {
    auto split = SplitWords(args, 1, {"--agent"}, 2);
    if (auto* error = std::get_if<UsageError>(&split))
        return *error;
    const Words& words = std::get<Words>(split);
    // SplitWords has already refused a third word; this catches none or one.
    if (words.plain.size() != 2)
        return UsageError{"robots needs a FILE (- for standard input) and a URL"};
    RobotsRequest request;
    request.file = words.plain[0];
    const auto url = crawl::NormaliseCrawlAddress(words.plain[1]);
    if (!url)
        return UsageError{"robots takes an http or https address: " + words.plain[1]};
    // The normalised spelling is stored, not the typed one, so that it compares with rules as a
    // crawl's addresses do.
    request.url = *url;
    if (const auto agent = Option(words, "--agent")) {
        if (core::TrimView(*agent).empty())
            return UsageError{"--agent needs a name"};
        request.agent = *agent;
    }
    return Request{request};
}

} // namespace

// Searches the table by value, the reverse of KindNamed. The pointer belongs to a key of the
// static table, so the caller must not free it and may keep it.
const char* ExtractKindName(ExtractKind kind) {
    for (const auto& [name, named] : ExtractKinds()) {
        if (named == kind)
            return name.c_str();
    }
    return "";
}

// Returns the message to show, or nothing when the address can be used. The tests run from the
// typed text to the normalised address, and messages quote the text as typed.
std::optional<std::string> RefusedAddress(const std::string& text) {
    if (core::TrimView(text).empty())
        return "extract needs a URL";
    // A control byte inside an address (a NUL from a damaged list, a line break) makes it no
    // address at all, whatever a browser would do with the rest.
    for (const char c : core::TrimView(text)) {
        // The cast is needed where char is signed: bytes of 128 and more, as in UTF-8 letters,
        // would be negative there and be taken for control bytes. 127 is DEL, the one ASCII
        // control character above 31.
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return "not a well-formed address: " + text;
    }
    static const char* kRefused[] = {
        "javascript:", "data:", "chrome:", "about:", "blob:", "vbscript:", "view-source:"};
    // Looks at the text as typed, before NormaliseTypedAddress, and ignores case, so "JavaScript:"
    // is caught as well.
    for (const char* scheme : kRefused) {
        if (core::StartsWithNoCase(core::TrimView(text), scheme))
            return "not a page that can be extracted: " + text;
    }
    const std::string address = core::NormaliseTypedAddress(text).address;
    const size_t scheme = core::LeadingSchemeLength(address);
    const std::string name = core::AsciiLower(std::string_view(address).substr(0, scheme));
    // A list of what is allowed: any other scheme is refused here even if kRefused does not name
    // it. Lowering the name first lets "HTTP" pass.
    if (name != "http" && name != "https" && name != "file")
        return "not a page that can be extracted: " + text;
    if (!platform::IsWellFormedUrl(address))
        return "not a well-formed address: " + text;
    return std::nullopt;
}

// args[0] is the command, not the program name. The order of the tests matters: help is settled
// before a command's own parser sees the words.
std::variant<Request, UsageError> ParseArguments(const std::vector<std::string>& args) {
    if (args.empty())
        return UsageError{"no command given"};
    const auto isHelp = [](const std::string& word) { return word == "--help" || word == "-h"; };
    if (isHelp(args[0]) || args[0] == "help") {
        if (args.size() == 1)
            return Request{HelpRequest{}};
        // Two words at least are certain here, so args[1] exists. Extra words are refused with the
        // same message as an unknown command.
        if (args.size() > 2 || !CommandHelp(args[1]))
            return UsageError{"help takes one command: " + args[1]};
        return Request{HelpRequest{args[1]}};
    }
    if (args[0] == "--version" && args.size() == 1)
        return Request{VersionRequest{}};
    // Has to come before the parsers, which would refuse "--help" as an unknown option. It wins
    // wherever it stands, even in the place of a value: "save pictures --folder -h" shows the help
    // of save.
    if (CommandHelp(args[0]) && std::any_of(args.begin() + 1, args.end(), isHelp))
        return Request{HelpRequest{args[0]}};
    if (args[0] == "resolve") {
        // Counted directly instead of going through SplitWords, so a reference that starts with
        // "--" is taken as it is.
        if (args.size() != 3)
            return UsageError{"resolve needs BASE and REFERENCE"};
        return Request{ResolveRequest{args[1], args[2]}};
    }
    if (args[0] == "scan")
        return ParseScan(args);
    if (args[0] == "extract" || args[0] == "save")
        return ParseExtract(args);
    if (args[0] == "links")
        return ParseLinks(args);
    if (args[0] == "crawl")
        return ParseCrawl(args);
    if (args[0] == "crawl-status")
        return ParseCrawlStatus(args);
    if (args[0] == "robots")
        return ParseRobots(args);
    return UsageError{"unknown command: " + args[0]};
}

} // namespace pg::cli
