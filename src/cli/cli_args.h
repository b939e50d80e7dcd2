#pragma once

// Reads the command line of pagegleaner-cli into a request; knows nothing of what runs it.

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

// Loading and extracting a page, all told, ends after this long unless --timeout says otherwise.
inline constexpr int kDefaultExtractTimeoutSeconds = 600;

enum class ExtractKind { Text, Pictures, Flash, Other, Css };

struct ExtractRequest {
    ExtractKind kind;
    std::string url;
    std::optional<std::string> folder; // the picture folder; the settings' one when absent
    std::optional<std::string> report; // where to write the report page
    int timeoutSeconds = kDefaultExtractTimeoutSeconds; // for the whole run
    // `save`: after extracting, every found picture or Flash movie is saved into the folder
    // as save-all does, and each outcome is printed instead of the list.
    bool saveAll = false;
    // --text-only: the text scans alone, without what the live document shows.
    bool textOnly = false;
};

struct LinksRequest {
    std::optional<std::string> file; // standard input when absent
};

// What went wrong with the words given; the caller prints the usage text.
struct UsageError {
    std::string message;
};

using Request = std::variant<ResolveRequest, ScanRequest, ExtractRequest, LinksRequest>;

std::variant<Request, UsageError> ParseArguments(const std::vector<std::string>& args);

const char* UsageText();

} // namespace pg::cli
