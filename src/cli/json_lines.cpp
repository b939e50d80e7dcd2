/*
 * Each kind of line is built as an ordered JSON object and written by one shared helper, Line, so
 * fields keep the order given in the code and escaping is the same for all. The strings returned
 * have no line break at their end.
 */
#include "cli/json_lines.h"

#include <nlohmann/json.hpp>

namespace pg::cli {

namespace {

std::string Line(const nlohmann::ordered_json& object) {
    // An indent of -1 keeps the object on one line. The replace handler is needed because dump
    // otherwise throws on bytes that are no UTF-8.
    return object.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

std::string ItemLine(const std::string& page, const std::string& kind, const std::string& address) {
    return Line({{"page", page}, {"kind", kind}, {"address", address}});
}

std::string PictureLine(const std::string& page, const std::string& address,
                        const details::PictureDetails& d) {
    const auto known = [](long long value, long long least) {
        // A value below its least becomes null: a width of 0 is unknown, but 0 bytes is a size.
        return value >= least ? nlohmann::ordered_json(value) : nlohmann::ordered_json();
    };
    const std::string type = details::PictureTypeWord(d.type);
    return Line({{"page", page},
                 {"kind", "pictures"},
                 {"address", address},
                 {"status", details::StatusWord(d.status)},
                 {"width", known(d.width, 1)},
                 {"height", known(d.height, 1)},
                 {"bytes", known(d.bytes, 0)},
                 {"type", type.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(type)}});
}

std::string TextLine(const std::string& page, const std::string& text) {
    return Line({{"page", page}, {"kind", "text"}, {"text", text}});
}

std::string OutcomeLine(const std::string& address, const std::string& status,
                        const std::string& path, const std::string& reason) {
    nlohmann::ordered_json line = {{"address", address}, {"status", status}};
    // An empty path or reason leaves its key out, where PictureLine writes null.
    if (!path.empty())
        line["path"] = path;
    if (!reason.empty())
        line["reason"] = reason;
    return Line(line);
}

std::string LinkLine(const std::string& kind, const std::string& address) {
    return Line({{"kind", kind}, {"address", address}});
}

} // namespace pg::cli
