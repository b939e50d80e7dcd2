/*
 * Holds the command line's help as fixed text at two levels: a synopsis of all commands, and a
 * longer page for one command looked up by name. Both functions only return text; printing it and
 * choosing an exit code are left to the caller. Nothing here is computed from the option parser,
 * so a command, option, default or range that changes there has to be changed here by hand, often
 * in both the synopsis and the command's own page.
 */
#include "cli/help_text.h"

#include <map>

namespace pg::cli {

// Returns a pointer to a string literal, which lives as long as the program: the caller neither
// frees nor changes it, and the call cannot fail. The commands listed here are the same seven that
// are keys in CommandHelp, and the closing line sends the reader there, so a command added to one
// belongs in the other as well.
const char* UsageText() {
    // The compiler joins these adjacent literals into one string with nothing between them, so
    // each line has to carry its own \n and its own indent. Options that run over are indented by
    // 18 spaces, to stand clear of the command names at 2. Brackets mark what may be left out, a
    // bar separates choices, capitals stand for a value, and dots mean that more may follow:
    // extract and crawl take several addresses, save takes one.
    return "usage:\n"
           "  pagegleaner-cli extract KIND URL... [--input FILE] [--folder DIR] [--report FILE]\n"
           "                  [--timeout SECONDS] [--cookies FILE] [--jobs N] [--text-only]\n"
           "                  [--details] [--json] [--verbose]\n"
           "  pagegleaner-cli save KIND URL [--folder DIR] [--timeout SECONDS] [--cookies FILE]\n"
           "                  [--min-width N] [--min-height N] [--type LIST] [--largest]\n"
           "                  [--name TEMPLATE] [--folders page|host|none] [--json] [--verbose]\n"
           "  pagegleaner-cli crawl KIND URL... [--depth N] [--scope host|site|path] [--save]\n"
           "                  [--folder DIR] [--max-pages N] [--delay MS] [--state FILE]\n"
           "                  [--follow-all] [--timeout SECONDS] [--cookies FILE] [--jobs N]\n"
           "                  [--name TEMPLATE] [--folders page|host|none] [--json] [--verbose]\n"
           "  pagegleaner-cli links [FILE] [--json]\n"
           "  pagegleaner-cli scan KIND --base URL [FILE]\n"
           "  pagegleaner-cli resolve BASE REFERENCE\n"
           "  pagegleaner-cli robots FILE URL [--agent NAME]\n"
           "  pagegleaner-cli --help | --version\n"
           "Run \"pagegleaner-cli COMMAND --help\" for what a command does and its options.\n";
}

// Looks the command up by its exact name and gives its page, or nullopt when there is none. The
// comparison is byte by byte, so "save" finds its page while "Save", "saves" and an empty string
// do not. The nullopt lets the caller tell an unknown command from a known one without comparing
// texts.
std::optional<std::string> CommandHelp(const std::string& command) {
    // Built once, on the first call, and kept until the program ends; the language makes that
    // first build safe between threads. Keys must differ, since a map keeps only one entry of a
    // repeated key and drops the other silently. Some facts are repeated across pages: the 600
    // second default and the 1 to 86400 range stand in extract, save and crawl, the jobs range in
    // extract and crawl. The crawl page also leans on save's for names, folders and output, and
    // save's "any of these four" counts the filters listed above it, so a fifth changes that
    // sentence.
    static const std::map<std::string, std::string> help = {
        {"extract",
         "usage: pagegleaner-cli extract KIND URL... [options]\n"
         "Loads each page in the embedded browser, without a window, and prints what the\n"
         "extraction of KIND finds, one address a line (the text itself for text). With more\n"
         "than one page, each line starts with its page's address and a tab.\n"
         "  KIND              text | pictures | flash | other | css\n"
         "  --input FILE      further pages, one address a line; - for standard input\n"
         "  --folder DIR      the picture folder (default: the program's settings)\n"
         "  --report FILE     writes the report page there; one page only\n"
         "  --timeout SECONDS each page's limit, 1 to 86400 (default 600)\n"
         "  --jobs N          pages loaded at the same time, 1 to 16 (default: the number of\n"
         "                    cores, at least 2); the output stays in input order\n"
         "  --cookies FILE    a cookies.txt (the Netscape format curl and wget write) for the\n"
         "                    browser and its fetches, for this run only\n"
         "  --text-only       the text scans alone, without what the live document shows\n"
         "  --details         pictures only: after each address, tab-separated, its status (ok,\n"
         "                    missing, not-picture, unknown), width, height, bytes and type\n"
         "                    (jpeg, png, gif, webp, avif, svg, bmp, ico), empty where unknown;\n"
         "                    each picture's first 64 KiB are read to tell\n"
         "  --json            a JSON object a line: {\"page\", \"kind\", \"address\"} (\"text\"\n"
         "                    instead of \"address\" for text; with --details also \"status\",\n"
         "                    \"width\", \"height\", \"bytes\", \"type\")\n"
         "  --verbose         the browser engine's own messages on standard error too\n"},
        {"save",
         "usage: pagegleaner-cli save KIND URL [options]\n"
         "Runs the extraction of KIND on the page, then saves every item found into the folder,\n"
         "as save-all does, printing saved, same, skipped or failed with each. A file whose\n"
         "bytes are already in the folder is not written again: \"same\", the address and the\n"
         "file it equals. No file is replaced: other bytes under a name the folder has go\n"
         "under \"name (2).ext\".\n"
         "  KIND              pictures | flash\n"
         "  --folder DIR      where to save (default: the program's picture folder)\n"
         "  --timeout SECONDS the page's limit, 1 to 86400 (default 600)\n"
         "  --cookies FILE    a cookies.txt for the browser and the saves, for this run only\n"
         "  --min-width N     pictures only: leaves out pictures narrower than N pixels\n"
         "  --min-height N    pictures only: leaves out pictures lower than N pixels\n"
         "  --type LIST       pictures only: the types to save, comma-separated, of jpeg, png,\n"
         "                    gif, webp, avif, svg, other\n"
         "  --largest         pictures only: of the sizes a page offers one picture in, the\n"
         "                    largest only\n"
         "                    With any of these four, each picture's first 64 KiB are read\n"
         "                    first; those missing or no picture are left out too.\n"
         "  --name TEMPLATE   the saved files' names (default {name}{ext}), of the fields\n"
         "                    {name} (the file's own name without extension), {ext}, {n} (its\n"
         "                    place in the list; {n:03} pads to 3 digits), {page} (the page's\n"
         "                    title), {host} (the page's host) and {date} (YYYY-MM-DD)\n"
         "  --folders WHICH   page: each page's items in a subfolder named by its title;\n"
         "                    host: by its host; none: the folder itself (default)\n"
         "  --json            a JSON object a line: {\"address\", \"status\", \"path\" of a saved\n"
         "                    file or the file it is the same as, \"reason\" of a failure}\n"
         "  --verbose         the browser engine's own messages on standard error too\n"},
        {"crawl",
         "usage: pagegleaner-cli crawl KIND URL... [options]\n"
         "Runs the start pages in the embedded browser, then the pages their links lead to\n"
         "(<a>, <area>, frames, and the links scripts added), and prints each item of KIND\n"
         "once, after the address of the first page that listed it and a tab. Each page is\n"
         "loaded once. Links to files (pictures, archives...) and documents that are no HTML\n"
         "are not followed. The crawl obeys robots.txt (a site whose robots.txt cannot be had\n"
         "is not crawled) and runs at most 2 pages of one host at once.\n"
         "  KIND              pictures | flash | other | css\n"
         "  --depth N         links from a start page, 0 to 50 (default 1)\n"
         "  --scope WHICH     host: the start page's host (default); site: its registrable\n"
         "                    domain, by the Public Suffix List; path: its host, under its\n"
         "                    folder. Only http and https. A page a redirect takes\n"
         "                    out of scope is neither extracted nor followed.\n"
         "  --save            saves each item into the folder as save does, printing saved,\n"
         "                    same, skipped or failed instead of the item\n"
         "  --name TEMPLATE   with --save: the saved files' names, as save takes it; {n} counts\n"
         "                    the items of the crawl (of each page's folder with --folders)\n"
         "  --folders WHICH   with --save: page, host or none, as save takes it\n"
         "  --folder DIR      where items go (default: the picture folder)\n"
         "  --max-pages N     pages in all, 1 to 1000000 (default 500)\n"
         "  --delay MS        between two pages of one host (default 0 on this machine,\n"
         "                    500 elsewhere)\n"
         "  --state FILE      keeps the pages queued and done, the items found and how their\n"
         "                    saves went there, so a crawl stopped (Ctrl+C) goes on where it\n"
         "                    stopped\n"
         "  --follow-all      follows links that look like logging out too (logout,\n"
         "                    signout, 退出), which are left alone by default\n"
         "  --timeout SECONDS each page's limit, 1 to 86400 (default 600)\n"
         "  --cookies FILE    a cookies.txt for the browser and its fetches, for this run only\n"
         "  --jobs N          pages loaded at the same time, 1 to 16 (default: the number of\n"
         "                    cores, at least 2)\n"
         "  --json            a JSON object a line: {\"page\", \"kind\", \"address\"}; with\n"
         "                    --save as save prints\n"
         "  --verbose         the browser engine's own messages on standard error too\n"},
        {"links", "usage: pagegleaner-cli links [FILE]\n"
                  "Sorts link addresses, one a line, into Flash movies and other resources.\n"
                  "  FILE              the addresses; standard input when absent\n"
                  "  --json            a JSON object a line: {\"kind\", \"address\"}\n"},
        {"scan", "usage: pagegleaner-cli scan KIND --base URL [FILE]\n"
                 "Scans a markup or style-sheet text, as the extraction's text scans do.\n"
                 "  KIND              pictures | flash | stylesheet-pictures | stylesheet-flash\n"
                 "  --base URL        the address the text was found at\n"
                 "  FILE              the text; standard input when absent\n"},
        {"robots", "usage: pagegleaner-cli robots FILE URL [--agent NAME]\n"
                   "Prints allowed or disallowed: whether the robots.txt in FILE lets the agent\n"
                   "fetch URL, read as the crawl reads it (RFC 9309; its first 500 KiB).\n"
                   "  FILE              the robots.txt; - for standard input\n"
                   "  --agent NAME      the product token whose group applies (default\n"
                   "                    pagegleaner, as the crawl)\n"},
        {"resolve", "usage: pagegleaner-cli resolve BASE REFERENCE\n"
                    "Prints the address REFERENCE names in a document at BASE.\n"},
    };
    // find leaves the table as it is; operator[] would not compile on a const map, and on a
    // mutable one it would add an empty page for each mistyped command.
    const auto found = help.find(command);
    // Must come before found is read, as the end iterator points at no entry. A mistyped name such
    // as "crawll" leaves here, and the caller decides what to tell the user.
    if (found == help.end())
        return std::nullopt;
    // The table is const, so the text is copied into the optional. The caller owns its copy and
    // may change it without touching what later calls return.
    return found->second;
}

} // namespace pg::cli
