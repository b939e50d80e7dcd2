#include "cli/cli_runner.h"

#include "cli/cli_args.h"
#include "core/text.h"
#include "extract/page_lists.h"
#include "extract/scanners.h"
#include "extract/url_resolution.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace pg::cli {

namespace {

struct ReadFailure {
    std::string reason;
};

std::string ReadAll(const std::optional<std::string>& file, std::istream& in) {
    std::ostringstream text;
    if (!file) {
        text << in.rdbuf();
        return text.str();
    }
    std::ifstream stream(*file, std::ios::binary);
    if (!stream)
        throw ReadFailure{*file + ": " + std::strerror(errno)};
    text << stream.rdbuf();
    if (stream.bad())
        throw ReadFailure{*file + ": read error"};
    return text.str();
}

void PrintLines(const std::vector<std::string>& lines, std::ostream& out) {
    for (const auto& line : lines)
        out << line << '\n';
}

void RunScan(const ScanRequest& request, std::istream& in, std::ostream& out) {
    const std::string text = ReadAll(request.file, in);
    extract::TWebPageDOC doc;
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

} // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
    const auto parsed = ParseArguments(args);
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        err << "pagegleaner-cli: " << usage->message << '\n' << UsageText();
        return 2;
    }
    const auto& request = std::get<Request>(parsed);
    try {
        if (const auto* resolve = std::get_if<ResolveRequest>(&request)) {
            out << extract::ResolveUrl(resolve->base, resolve->reference) << '\n';
        } else {
            RunScan(std::get<ScanRequest>(request), in, out);
        }
    } catch (const ReadFailure& failure) {
        err << "pagegleaner-cli: " << failure.reason << '\n';
        return 1;
    }
    out.flush();
    return 0;
}

} // namespace pg::cli
