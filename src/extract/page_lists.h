#pragma once

// The extraction engine's working state: what the program knows of the page it extracted
// last. One record lives for the whole run; its lists exist between CreatePageLists and
// FreePageLists and are only ever emptied and appended to in between.

#include "extract/address_list.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pg::extract {

enum class ListKind { Picture, Flash, Other };

// Raised when a list is used before CreatePageLists or after FreePageLists.
class ListsNotCreated : public std::logic_error {
public:
    ListsNotCreated() : std::logic_error("the extraction lists do not exist") {}
};

struct PageLists {
    PageLists() = default;
    // A deep copy: an extraction works on its own copy and hands it back when done.
    PageLists(const PageLists& other);
    PageLists& operator=(const PageLists& other);
    PageLists(PageLists&&) = default;
    PageLists& operator=(PageLists&&) = default;

    std::string CurrentPageText;
    std::unique_ptr<AddressList> PictureList;
    std::unique_ptr<AddressList> PictureListCopy; // the report's alternative text, index by index
    std::unique_ptr<AddressList> FlashList;
    std::unique_ptr<AddressList> CssList; // repeats kept
    std::unique_ptr<AddressList> OtherResourceList;
    // The document each listed address was found in (the page, a frame, a style sheet): its
    // fetch names it as the Referer, as the browser would.
    std::unordered_map<std::string, std::string> FoundIn;
    // Pictures the page offers as sizes of one picture (the candidates of one srcset or
    // <picture>), each group as listed addresses.
    std::vector<std::vector<std::string>> PictureGroups;
    // Where in the page's markup each picture its scan listed was found, by listed address:
    // the list goes by file type, the page's order by these.
    std::unordered_map<std::string, size_t> PicturePlaces;

    bool listsExist() const;

    // Appends to PictureList and PictureListCopy together, so they never drift apart.
    void appendPicture(const std::string& address);
    void clearPictures();

    // The list a duplicate test of this kind searches; throws ListsNotCreated when missing.
    AddressList& listOf(ListKind kind);
    const AddressList& listOf(ListKind kind) const;
};

// The indexes of PictureList in the order the page shows them: those its markup names by where
// they stand there, then the rest (found in style sheets, frames or the live document) in list
// order.
std::vector<size_t> PicturesInPageOrder(const PageLists& doc);

// Creates the five empty lists; a no-op on lists that already exist.
void CreatePageLists(PageLists& doc);
void FreePageLists(PageLists& doc);

// True when the list of that kind holds the address, compared trimmed and ASCII lower-cased;
// false when it does not, or when the lists do not exist.
bool IsAlreadyListed(ListKind kind, std::string_view address, const PageLists& doc);

// Appends the address to the list of that kind unless IsAlreadyListed; for pictures to both
// picture lists; `foundIn`, when given, is noted as the document it was found in. Returns
// whether it appended.
bool AppendIfNotListed(ListKind kind, const std::string& address, PageLists& doc,
                       std::string_view foundIn = {});

} // namespace pg::extract
