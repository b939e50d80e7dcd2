/*
 * Chooses which listed pictures are shown and saved, and in what order, working only from details
 * already gathered. ChoosePictures tests each picture for size, type, a larger version and
 * duplicates, in that order, then sorts what is left and takes the saved list from it. LargerSizes
 * answers the larger-version test by joining the page's groups with sets of addresses that share a
 * SizeFreeKey. Pictures travel as indexes into the caller's list. One table of words serves both
 * directions between type bits and text.
 */
#include "details/picture_choice.h"

#include "core/text.h"

#include <algorithm>
#include <map>
#include <regex>
#include <unordered_map>

namespace pg::details {

namespace {} // namespace

// Gathers sets of indexes that may be one picture, then compares pixel counts inside each set. A
// 300×200 picture (60000 pixels) beside a 1200×800 one (960000) gets the index of the latter. A
// set of one yields nothing, since no picture is smaller than itself.
std::vector<std::optional<size_t>>
LargerSizes(const std::vector<std::string>& addresses, const std::vector<PictureDetails>& details,
            const std::vector<std::vector<std::string>>& groups) {
    // emplace keeps the first index of an address listed twice; the later listing still meets its
    // larger sizes through byKey.
    std::unordered_map<std::string, size_t> indexOf;
    for (size_t i = 0; i < addresses.size(); ++i)
        indexOf.emplace(addresses[i], i);
    std::vector<std::vector<size_t>> all;
    for (const auto& group : groups) {
        std::vector<size_t> members;
        for (const auto& address : group)
            if (const auto it = indexOf.find(address); it != indexOf.end())
                members.push_back(it->second);
        all.push_back(std::move(members));
    }
    std::map<std::string, std::vector<size_t>> byKey;
    for (size_t i = 0; i < addresses.size(); ++i)
        byKey[SizeFreeKey(addresses[i])].push_back(i);
    for (auto& [key, members] : byKey)
        all.push_back(std::move(members));

    std::vector<std::optional<size_t>> larger(addresses.size());
    for (const auto& members : all) {
        // Stays without a value only for an empty set, and then the loop that reads it has no
        // members to run over. Among equals the first is kept.
        std::optional<size_t> largest;
        for (size_t i : members)
            if (!largest || details[i].pixels() > details[*largest].pixels())
                largest = i;
        for (size_t i : members) {
            const long long pixels = details[i].pixels();
            // Of two groups, the one whose largest is larger tells.
            if (pixels > 0 && pixels < details[*largest].pixels() &&
                (!larger[i] || details[*larger[i]].pixels() < details[*largest].pixels()))
                larger[i] = largest;
        }
    }
    return larger;
}

namespace {

// Both sides must reach their minimum: with both minimums at 200, an 800×100 picture fails.
bool PassesSize(const PictureDetails& d, const PictureFilter& filter) {
    if (d.width <= 0) // unknown: not proved small
        return true;
    return d.width >= filter.minWidth && d.height >= filter.minHeight;
}

// None has to be let through before TypeBitOf is asked, because that would count it under the
// "other" bit and hide unprobed pictures when that bit is off.
bool PassesType(const PictureDetails& d, const PictureFilter& filter) {
    if (d.type == PictureType::None)
        return true;
    return (filter.types & TypeBitOf(d.type)) != 0;
}

} // namespace

unsigned TypeBitOf(PictureType type) {
    switch (type) {
    case PictureType::Jpeg:
        return kJpegBit;
    case PictureType::Png:
        return kPngBit;
    case PictureType::Gif:
        return kGifBit;
    case PictureType::Webp:
        return kWebpBit;
    case PictureType::Avif:
        return kAvifBit;
    case PictureType::Svg:
        return kSvgBit;
    default:
        break;
    }
    return kOtherTypeBit;
}

namespace {
// "jpeg" and "jpg" share a bit: ParseTypeBits takes either, and TypeBitsText skips "jpg" so that
// the bit is written once.
const std::pair<const char*, unsigned> kTypeWords[] = {
    {"jpeg", kJpegBit}, {"jpg", kJpegBit},  {"png", kPngBit}, {"gif", kGifBit},
    {"webp", kWebpBit}, {"avif", kAvifBit}, {"svg", kSvgBit}, {"other", kOtherTypeBit}};
} // namespace

std::string TypeBitsText(unsigned bits) {
    std::string text;
    for (const auto& [word, bit] : kTypeWords) {
        if ((bits & bit) && std::string_view(word) != "jpg")
            text += (text.empty() ? "" : ",") + std::string(word);
    }
    return text;
}

// "jpeg,png" is cut at index 4 and then at the end, giving 1 | 2 = 3. The loop also runs when
// start equals the length, so the empty word after a trailing comma is looked up too and, being
// unknown, refuses the whole list.
std::optional<unsigned> ParseTypeBits(const std::string& words) {
    const auto& kWords = kTypeWords;
    unsigned bits = 0;
    size_t start = 0;
    while (start <= words.size()) {
        size_t end = words.find(',', start);
        if (end == std::string::npos)
            end = words.size();
        const std::string word = core::AsciiLower(core::Trim(words.substr(start, end - start)));
        const auto it = std::find_if(std::begin(kWords), std::end(kWords),
                                     [&](const auto& entry) { return word == entry.first; });
        if (it == std::end(kWords))
            return std::nullopt;
        bits |= it->second;
        start = end + 1;
    }
    return bits;
}

std::string SizeFreeKey(const std::string& address) {
    // The name must come right after ? or &, so "raw=1" is left alone. The match swallows the &
    // behind the value and puts back the mark before it: "a.jpg?w=300&v=2" becomes "a.jpg?v=2".
    static const std::regex kQuerySize(R"(([?&])(w|h|width|height|size|resize)=[^&#]*&?)",
                                       std::regex::icase);
    // The lookahead wants a separator or the end after a marker, so "a-thumb.jpg" loses "-thumb"
    // while "a-thumbs.jpg" keeps its name.
    static const std::regex kMarkers(
        R"(([-_.]?\d{2,5}x\d{2,5}|[-_.]\d{2,5}w|@\d(\.\d+)?x|[-_.](thumb|thumbnail|small|medium|large|mini|big|orig|original))(?=[./?#_-]|$))",
        std::regex::icase);
    std::string key = std::regex_replace(address, kQuerySize, "$1");
    // Only the last path segment's name carries size markers.
    const size_t query = key.find_first_of("?#");
    // Searching backwards from the query's start keeps a slash inside the query from being taken
    // for the last path separator.
    const size_t slash = key.rfind('/', query == std::string::npos ? key.size() : query);
    const size_t from = slash == std::string::npos ? 0 : slash + 1;
    const size_t to = query == std::string::npos ? key.size() : query;
    const std::string name = std::regex_replace(key.substr(from, to - from), kMarkers, "");
    key = key.substr(0, from) + name + key.substr(to);
    // "a.jpg?w=300" is "a.jpg?" by now; without dropping the bare mark its key would differ from
    // that of "a.jpg".
    while (!key.empty() && (key.back() == '?' || key.back() == '&'))
        key.pop_back();
    return key;
}

PictureChoice ChoosePictures(const std::vector<std::string>& addresses,
                             const std::vector<PictureDetails>& details,
                             const std::vector<std::vector<std::string>>& groups,
                             const PictureFilter& filter, const std::vector<size_t>& pageOrder) {
    PictureChoice choice;
    const std::vector<std::optional<size_t>> larger = filter.largestOnly
                                                          ? LargerSizes(addresses, details, groups)
                                                          : std::vector<std::optional<size_t>>();
    std::map<std::pair<long long, std::pair<uint64_t, uint64_t>>, bool> seen;
    for (size_t i = 0; i < addresses.size(); ++i) {
        const PictureDetails& d = details[i];
        if (!PassesSize(d, filter) || !PassesType(d, filter))
            continue;
        // `larger` is empty unless largestOnly is set, so the flag must be tested before the
        // index.
        if (filter.largestOnly && larger[i])
            continue;
        // Without a known status and size, pictures would share the default values and pass for
        // duplicates of each other. This test comes last so that a picture dropped by an earlier
        // one never enters `seen` and cannot hide its twin.
        if (filter.hideDuplicates && d.status == PictureStatus::Ok && d.bytes >= 0 &&
            !seen.emplace(std::pair(d.bytes, std::pair(d.headDigest.high, d.headDigest.low)), true)
                 .second)
            continue;
        choice.shown.push_back(i);
    }
    if (pageOrder.size() == addresses.size()) {
        // Turns the page order round into a position for each index: {2, 0, 1} gives ranks 1, 2, 0
        // for indexes 0, 1, 2, so the shown list 0, 1, 2 becomes 2, 0, 1.
        std::vector<size_t> rank(addresses.size());
        for (size_t k = 0; k < pageOrder.size(); ++k)
            if (pageOrder[k] < rank.size())
                rank[pageOrder[k]] = k;
        std::stable_sort(choice.shown.begin(), choice.shown.end(),
                         [&](size_t a, size_t b) { return rank[a] < rank[b]; });
    }
    auto key = [&](size_t i) {
        return filter.order == PictureOrder::Pixels ? details[i].pixels() : details[i].bytes;
    };
    // Largest first. The stable sort leaves equals in the page order set above, and unknown values
    // (0 pixels, -1 bytes) sink to the end.
    if (filter.order != PictureOrder::Page)
        std::stable_sort(choice.shown.begin(), choice.shown.end(),
                         [&](size_t a, size_t b) { return key(a) > key(b); });
    for (size_t i : choice.shown)
        if (!details[i].invalid())
            choice.saved.push_back(i);
    // Counts against the whole list: of 10 pictures with 8 shown and 1 of those invalid, 7 are
    // saved and 3 not chosen.
    choice.notChosen = addresses.size() - choice.saved.size();
    return choice;
}

} // namespace pg::details
