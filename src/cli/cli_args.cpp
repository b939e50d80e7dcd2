#include "cli/cli_args.h"

#include <map>

namespace pg::cli {

namespace {

std::variant<Request, UsageError> ParseScan(const std::vector<std::string>& args) {
    static const std::map<std::string, ScanKind> kinds = {
        {"pictures", ScanKind::Pictures},
        {"flash", ScanKind::Flash},
        {"stylesheet-pictures", ScanKind::StyleSheetPictures},
        {"stylesheet-flash", ScanKind::StyleSheetFlash},
    };
    if (args.size() < 2)
        return UsageError{"scan needs a kind"};
    const auto kind = kinds.find(args[1]);
    if (kind == kinds.end())
        return UsageError{"unknown kind: " + args[1]};
    ScanRequest request{kind->second, {}, std::nullopt};
    bool haveBase = false;
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--base") {
            if (i + 1 >= args.size())
                return UsageError{"--base needs an address"};
            request.base = args[++i];
            haveBase = true;
        } else if (request.file || (args[i].starts_with("--") && args[i].size() > 2)) {
            return UsageError{"unexpected argument: " + args[i]};
        } else {
            request.file = args[i];
        }
    }
    if (!haveBase)
        return UsageError{"scan needs --base URL"};
    return Request{request};
}

} // namespace

std::variant<Request, UsageError> ParseArguments(const std::vector<std::string>& args) {
    if (args.empty())
        return UsageError{"no command given"};
    if (args[0] == "resolve") {
        if (args.size() != 3)
            return UsageError{"resolve needs BASE and REFERENCE"};
        return Request{ResolveRequest{args[1], args[2]}};
    }
    if (args[0] == "scan")
        return ParseScan(args);
    return UsageError{"unknown command: " + args[0]};
}

const char* UsageText() {
    return "usage:\n"
           "  pagegleaner-cli resolve BASE REFERENCE\n"
           "  pagegleaner-cli scan KIND --base URL [FILE]\n"
           "      KIND: pictures | flash | stylesheet-pictures | stylesheet-flash\n"
           "      FILE: markup or style sheet to scan; standard input when absent\n";
}

} // namespace pg::cli
