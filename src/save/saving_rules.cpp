/*
 * Sorts addresses by marks in their path and works out the subfolder and file names of a save,
 * without touching the disk itself. NamesForPage joins the two: Subfolder names the folder, and a
 * new BatchNamer goes through the addresses in order. The namer remembers what it has given out,
 * so the order of the calls decides which address keeps the plain name.
 */
#include "save/saving_rules.h"

#include "core/save_name.h"
#include "core/text.h"
#include "platform/url_check.h"

#include <array>
#include <set>

namespace pg::save {

namespace {

// A mark counts anywhere in the path, not just at its end: "/View.PHP/1.png" is lowered and holds
// ".php".
bool PathHolds(std::string_view address, const std::array<std::string_view, 5>& marks) {
    const std::string path = core::AsciiLower(core::AddressPath(address));
    for (const auto mark : marks) {
        if (path.find(mark) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

bool IsPageAddress(std::string_view address) {
    return PathHolds(address, {".html", ".htm", ".asp", ".php", ".jsp"});
}

bool IsArchiveAddress(std::string_view address) {
    return PathHolds(address, {".rar", ".exe", ".zip", ".dat", ".tar"});
}

// Matches exactly, letter case included: "Page" gives nothing.
std::optional<FolderScheme> FolderSchemeNamed(std::string_view name) {
    if (name == "none")
        return FolderScheme::None;
    if (name == "page")
        return FolderScheme::Page;
    if (name == "host")
        return FolderScheme::Host;
    return std::nullopt;
}

std::string Subfolder(FolderScheme scheme, const PageNaming& page) {
    if (scheme == FolderScheme::None)
        return {};
    // Worked out for both schemes, as it is also the fallback for a page whose title leaves no
    // usable name.
    const std::string host = core::SafeNamePart(platform::UrlHost(page.address));
    std::string name = scheme == FolderScheme::Page
                           ? core::SafeNamePart(page.title, core::kMaxTitleCharacters)
                           : host;
    if (name.empty())
        name = host;
    // "." and ".." would mean the folder itself or its parent, and an empty name no subfolder at
    // all.
    return name.empty() || name == "." || name == ".." ? "_" : core::FittedName(name);
}

BatchNamer::BatchNamer(core::NameTemplate nameTemplate, std::string date)
    : m_template(std::move(nameTemplate)), m_date(std::move(date)) {}

std::optional<std::string> BatchNamer::name(const std::string& address, const PageNaming& page) {
    // Counted before the name is known, so an address without a name still uses up its place: if
    // the second has none, the third still gets 3.
    const size_t place = ++m_count;
    const auto own = core::SaveName(address);
    if (!own)
        return std::nullopt;
    auto name = m_template.fill({*own, place, page.title, platform::UrlHost(page.address), m_date});
    // The namer's own set is asked first, so the shared check runs only for names new to it. A
    // name the shared check refuses stays in the set and is not asked about again.
    const auto take = [this](const std::string& candidate) {
        return m_taken.insert(candidate).second && (!m_takeShared || m_takeShared(candidate));
    };
    if (!name || take(*name))
        return name;
    const core::NameParts parts = core::SplitName(*name);
    // The numbers below the last one given for this name were taken then, and still are.
    int& n = m_nextNumber.try_emplace(*name, 2).first->second;
    for (;; ++n) {
        std::string candidate = parts.stem + " (" + std::to_string(n) + ")" + parts.extension;
        if (take(candidate)) {
            // Moves the stored number on for the next call. Three times "a.png" gives "a.png",
            // then "a (2).png" with 3 stored, then "a (3).png".
            ++n;
            return candidate;
        }
    }
}

std::vector<std::optional<std::string>> BatchNames(const std::vector<std::string>& addresses) {
    return BatchNames(addresses, BatchNamer(), {});
}

// Keeps one entry for each address, empty ones included, so names and addresses match by index.
// The namer is a copy, so the caller's own count does not move.
std::vector<std::optional<std::string>> BatchNames(const std::vector<std::string>& addresses,
                                                   BatchNamer namer, const PageNaming& page) {
    std::vector<std::optional<std::string>> names;
    for (const auto& address : addresses)
        names.push_back(namer.name(address, page));
    return names;
}

PageSaveNames NamesForPage(const std::vector<std::string>& addresses,
                           const core::NameTemplate& names, FolderScheme folders,
                           const PageNaming& page, const std::string& date) {
    return {Subfolder(folders, page), BatchNames(addresses, BatchNamer(names, date), page)};
}

} // namespace pg::save
