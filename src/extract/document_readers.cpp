#include "extract/document_readers.h"

namespace pg::extract {

std::string ReadPageUrl(const PageSnapshot& page) {
    return page.url;
}

std::string ReadPageSource(const PageSnapshot& page) {
    return page.hasBody ? page.source : std::string();
}

std::string ReadPageText(const PageSnapshot& page) {
    return page.hasBody ? page.title + page.bodyText : std::string();
}

} // namespace pg::extract
