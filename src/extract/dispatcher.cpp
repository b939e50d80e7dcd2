/*
 * Turns a pick in the kind list into a pane switch or a started extraction, and waits for a page
 * when none is loaded. The wait is a single flag: onKindClicked() sets it, and the next
 * onDocumentComplete() clears it and extracts the kind selected at that moment.
 */
#include "extract/dispatcher.h"

#include "core/text.h"

namespace pg::extract {

Dispatcher::Dispatcher(DispatchWindow& window, WebView& browser, Extractor& extractor)
    : m_window(window), m_browser(browser), m_extractor(extractor) {}

void Dispatcher::extractSelectedKind() {
    if (m_extractor.running())
        return;
    m_window.clearText();
    const auto kind = static_cast<DocKind>(m_window.selectedKind());
    switch (kind) {
    case DocKind::Text:
    case DocKind::Pictures:
    case DocKind::Flash:
    case DocKind::StyleSheets:
    case DocKind::Other:
        m_extractor.start(kind);
        return;
    default: // the page itself, or no kind at all
        m_window.switchPane(true);
        return;
    }
}

void Dispatcher::onKindClicked() {
    m_window.hidePicker();
    if (!m_browser.locationUrl().empty()) {
        extractSelectedKind();
        return;
    }
    // Armed before navigate(), so a completion reported during that call still counts. It stays
    // armed after the message too, for a page loaded later.
    m_extractPending = true;
    const std::string typed = m_window.addressBoxText();
    if (!core::TrimView(typed).empty())
        m_browser.navigate(typed);
    else
        m_window.showMessage(kNoPageMessage);
}

void Dispatcher::onDocumentComplete() {
    if (!m_extractPending)
        return;
    m_extractPending = false;
    extractSelectedKind();
}

} // namespace pg::extract
