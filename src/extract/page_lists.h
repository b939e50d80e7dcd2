#pragma once

// The extraction engine's working state: what the program knows of the page it extracted
// last. One record lives for the whole run; its lists exist between CreatePageLists and
// FreePageLists and are only ever emptied and appended to in between.

#include "extract/address_list.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace pg::extract {

enum class TListKind { lkPicture, lkFlash, lkOther };

// Raised when a list is used before CreatePageLists or after FreePageLists.
class ListsNotCreated : public std::logic_error {
public:
    ListsNotCreated() : std::logic_error("the extraction lists do not exist") {}
};

struct TWebPageDOC {
    std::string CurrentPageText;
    std::unique_ptr<AddressList> PictureList;
    std::unique_ptr<AddressList> PictureListCopy; // the report's alternative text, index by index
    std::unique_ptr<AddressList> FlashList;
    std::unique_ptr<AddressList> CssList; // repeats kept
    std::unique_ptr<AddressList> OtherResourceList;

    bool listsExist() const;

    // Appends to PictureList and PictureListCopy together, so they never drift apart.
    void appendPicture(const std::string& address);
    void clearPictures();

    // The list a duplicate test of this kind searches; throws ListsNotCreated when missing.
    AddressList& listOf(TListKind kind);
    const AddressList& listOf(TListKind kind) const;
};

// The program's one record.
TWebPageDOC& WebPageDOC();

// Creates the five empty lists; a no-op on lists that already exist.
void CreatePageLists(TWebPageDOC& doc = WebPageDOC());
void FreePageLists(TWebPageDOC& doc = WebPageDOC());

// True when the list of that kind holds the address, compared trimmed and ASCII lower-cased;
// false when it does not, or when the lists do not exist.
bool IsAlreadyListed(TListKind kind, std::string_view address,
                     const TWebPageDOC& doc = WebPageDOC());

// Appends the address to the list of that kind unless IsAlreadyListed; for lkPicture to both
// picture lists. Returns whether it appended.
bool AppendIfNotListed(TListKind kind, const std::string& address, TWebPageDOC& doc = WebPageDOC());

} // namespace pg::extract
