#include "extract/page_lists.h"

namespace pg::extract {

bool TWebPageDOC::listsExist() const {
    return PictureList && PictureListCopy && FlashList && CssList && OtherResourceList;
}

void TWebPageDOC::appendPicture(const std::string& address) {
    if (!PictureList || !PictureListCopy)
        throw ListsNotCreated();
    PictureList->append(address);
    PictureListCopy->append(address);
}

void TWebPageDOC::clearPictures() {
    if (!PictureList || !PictureListCopy)
        throw ListsNotCreated();
    PictureList->clear();
    PictureListCopy->clear();
}

AddressList& TWebPageDOC::listOf(TListKind kind) {
    return const_cast<AddressList&>(std::as_const(*this).listOf(kind));
}

const AddressList& TWebPageDOC::listOf(TListKind kind) const {
    const std::unique_ptr<AddressList>* list = nullptr;
    switch (kind) {
    case TListKind::lkPicture:
        list = &PictureList;
        break;
    case TListKind::lkFlash:
        list = &FlashList;
        break;
    case TListKind::lkOther:
        list = &OtherResourceList;
        break;
    }
    if (!list || !*list)
        throw ListsNotCreated();
    return **list;
}

TWebPageDOC& WebPageDOC() {
    static TWebPageDOC record;
    return record;
}

void CreatePageLists(TWebPageDOC& doc) {
    for (auto* list : {&doc.FlashList, &doc.PictureList, &doc.PictureListCopy, &doc.CssList,
                       &doc.OtherResourceList}) {
        if (!*list)
            *list = std::make_unique<AddressList>();
    }
}

void FreePageLists(TWebPageDOC& doc) {
    for (auto* list : {&doc.FlashList, &doc.PictureList, &doc.PictureListCopy, &doc.CssList,
                       &doc.OtherResourceList})
        list->reset();
}

bool IsAlreadyListed(TListKind kind, std::string_view address, const TWebPageDOC& doc) {
    try {
        return doc.listOf(kind).containsKey(address);
    } catch (const ListsNotCreated&) {
        return false;
    }
}

bool AppendIfNotListed(TListKind kind, const std::string& address, TWebPageDOC& doc) {
    if (IsAlreadyListed(kind, address, doc))
        return false;
    if (kind == TListKind::lkPicture)
        doc.appendPicture(address);
    else
        doc.listOf(kind).append(address);
    return true;
}

} // namespace pg::extract
