/*
 * Keeps the address lists and the notes about them in step. CreatePageLists must run first: listOf
 * and the picture methods throw ListsNotCreated on a missing list, while IsAlreadyListed and
 * PicturesInPageOrder treat it as empty. AppendIfNotListed ties the parts together: it tests for a
 * repeat, appends through appendPicture or listOf, then notes the source document in FoundIn.
 */
#include "extract/page_lists.h"

#include <algorithm>
#include <limits>

namespace pg::extract {

namespace {

std::unique_ptr<AddressList> Copy(const std::unique_ptr<AddressList>& list) {
    return list ? std::make_unique<AddressList>(*list) : nullptr;
}

} // namespace

// Written out because the unique_ptr lists need Copy; a new field must be added here too, or it
// starts out empty in each copy.
PageLists::PageLists(const PageLists& other)
    : CurrentPageText(other.CurrentPageText), PictureList(Copy(other.PictureList)),
      PictureListCopy(Copy(other.PictureListCopy)), FlashList(Copy(other.FlashList)),
      CssList(Copy(other.CssList)), OtherResourceList(Copy(other.OtherResourceList)),
      FoundIn(other.FoundIn), PictureGroups(other.PictureGroups),
      PicturePlaces(other.PicturePlaces) {}

PageLists& PageLists::operator=(const PageLists& other) {
    // The copy is built in full before the move assignment takes it over, so a copy that throws
    // leaves this record unchanged.
    if (this != &other)
        *this = PageLists(other);
    return *this;
}

bool PageLists::listsExist() const {
    return PictureList && PictureListCopy && FlashList && CssList && OtherResourceList;
}

void PageLists::appendPicture(const std::string& address) {
    // Both are tested before either is appended to, so one missing list cannot leave the other
    // longer.
    if (!PictureList || !PictureListCopy)
        throw ListsNotCreated();
    PictureList->append(address);
    PictureListCopy->append(address);
}

void PageLists::clearPictures() {
    if (!PictureList || !PictureListCopy)
        throw ListsNotCreated();
    PictureList->clear();
    PictureListCopy->clear();
    PictureGroups.clear();
    PicturePlaces.clear();
}

AddressList& PageLists::listOf(ListKind kind) {
    return const_cast<AddressList&>(std::as_const(*this).listOf(kind));
}

const AddressList& PageLists::listOf(ListKind kind) const {
    const std::unique_ptr<AddressList>* list = nullptr;
    switch (kind) {
    case ListKind::Picture:
        list = &PictureList;
        break;
    case ListKind::Flash:
        list = &FlashList;
        break;
    case ListKind::Other:
        list = &OtherResourceList;
        break;
    }
    if (!list || !*list)
        throw ListsNotCreated();
    return **list;
}

void CreatePageLists(PageLists& doc) {
    for (auto* list : {&doc.FlashList, &doc.PictureList, &doc.PictureListCopy, &doc.CssList,
                       &doc.OtherResourceList}) {
        if (!*list)
            *list = std::make_unique<AddressList>();
    }
}

void FreePageLists(PageLists& doc) {
    for (auto* list : {&doc.FlashList, &doc.PictureList, &doc.PictureListCopy, &doc.CssList,
                       &doc.OtherResourceList})
        list->reset();
    doc.FoundIn.clear();
}

bool IsAlreadyListed(ListKind kind, std::string_view address, const PageLists& doc) {
    try {
        return doc.listOf(kind).containsKey(address);
    } catch (const ListsNotCreated&) {
        return false;
    }
}

std::vector<size_t> PicturesInPageOrder(const PageLists& doc) {
    if (!doc.PictureList)
        return {};
    const auto& entries = doc.PictureList->entries();
    std::vector<size_t> order(entries.size());
    // Pictures without a noted place keep the largest value and sort last. Places 900, none and 40
    // give the order 2, 0, 1; the stable sort leaves those without a place in list order.
    std::vector<size_t> place(entries.size(), std::numeric_limits<size_t>::max());
    for (size_t i = 0; i < entries.size(); ++i) {
        order[i] = i;
        if (const auto found = doc.PicturePlaces.find(entries[i]); found != doc.PicturePlaces.end())
            place[i] = found->second;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return place[a] < place[b]; });
    return order;
}

bool AppendIfNotListed(ListKind kind, const std::string& address, PageLists& doc,
                       std::string_view foundIn) {
    if (IsAlreadyListed(kind, address, doc))
        return false;
    // If the list is missing, IsAlreadyListed said false and the append here throws, before
    // FoundIn is touched.
    if (kind == ListKind::Picture)
        doc.appendPicture(address);
    else
        doc.listOf(kind).append(address);
    // The kinds share FoundIn, so a new append replaces an older note for the address; a repeat
    // has already returned and changes nothing.
    if (!foundIn.empty())
        doc.FoundIn.insert_or_assign(address, std::string(foundIn));
    return true;
}

} // namespace pg::extract
