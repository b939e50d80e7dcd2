#include "extract/document_readers.h"

namespace pg::extract {

std::string ReadPageUrl(const PageSnapshot& page) {
    return page.url;
}

std::string ReadPageSource(const PageSnapshot& page) {
    return page.hasBody ? page.source : std::string();
}

std::string ReadPageText(const PageSnapshot& page) {
    if (!page.hasBody)
        return {};
    // The title on a line of its own, as a browser shows it above the page.
    return page.title.empty() ? page.bodyText : page.title + "\n" + page.bodyText;
}

} // namespace pg::extract
