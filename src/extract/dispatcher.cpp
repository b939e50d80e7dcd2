#include "extract/dispatcher.h"

#include "browser/document_readers.h"
#include "core/text.h"

namespace pg::extract {

Dispatcher::Dispatcher(ExtractionHost& host, TWebPageDOC& doc) : m_host(host), m_doc(doc) {}

void Dispatcher::ExtractFormWebpage() {
    if (m_running)
        return;
    m_host.ClearMessage();
    switch (static_cast<DocKind>(m_host.SelectedKind())) {
    case DocKind::Page:
        m_host.SwitchPane(true);
        break;
    case DocKind::Text:
        m_running = true;
        m_host.Browser().readDocument([this](const platform::PageSnapshot& page) {
            m_running = false;
            m_doc.CurrentPageText = browser::ReadPageText(page);
            m_host.SetMessageText(m_doc.CurrentPageText);
            m_host.SwitchPane(false);
        });
        break;
    case DocKind::Pictures:
    case DocKind::Flash:
    case DocKind::StyleSheets:
    case DocKind::Other:
        // The report kinds are not offered yet; the pane stays as it is.
        break;
    default:
        m_host.ClearMessage();
        m_host.SwitchPane(true);
        break;
    }
}

void Dispatcher::LBDocTypeClick() {
    m_host.HideBrowserPages();
    if (!m_host.Browser().locationUrl().empty()) {
        ExtractFormWebpage();
        return;
    }
    m_extractPending = true;
    const std::string typed = m_host.AddressBoxText();
    if (!core::TrimView(typed).empty())
        m_host.Browser().navigate(typed);
    else
        m_host.ShowMessage(kNoPageMessage);
}

void Dispatcher::DocumentComplete() {
    if (!m_extractPending)
        return;
    m_extractPending = false;
    ExtractFormWebpage();
}

} // namespace pg::extract
