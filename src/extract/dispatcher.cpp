#include "extract/dispatcher.h"

#include "browser/document_readers.h"
#include "browser/frame_list.h"
#include "core/text.h"
#include "extract/harvest.h"
#include "extract/link_collector.h"
#include "extract/report_pages.h"
#include "extract/scanners.h"

namespace pg::extract {

bool SaveAllPictures = false;

namespace {

// Marks an extraction as running for as long as it lives, whatever way it ends.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RunningFlag() { m_flag = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& m_flag;
};

size_t FrameCount(const platform::PageSnapshot& page) {
    try {
        return FramesToFetch(page).size();
    } catch (const browser::NoDocumentError&) {
        return 0;
    }
}

} // namespace

Dispatcher::Dispatcher(ExtractionHost& host, TWebPageDOC& doc) : m_host(host), m_doc(doc) {}

void Dispatcher::ExtractFormWebpage() {
    if (m_running)
        return;
    m_host.ClearMessage();
    const auto kind = static_cast<DocKind>(m_host.SelectedKind());
    switch (kind) {
    case DocKind::Page:
        m_host.SwitchPane(true);
        return;
    case DocKind::Text:
    case DocKind::Pictures:
    case DocKind::Flash:
    case DocKind::StyleSheets:
    case DocKind::Other:
        m_running = true;
        m_host.Browser().readDocument([this, kind](const platform::PageSnapshot& page) {
            RunningFlag running(m_running);
            RunKind(kind, page);
        });
        return;
    default:
        m_host.ClearMessage();
        m_host.SwitchPane(true);
        return;
    }
}

void Dispatcher::RunKind(DocKind kind, const platform::PageSnapshot& page) {
    switch (kind) {
    case DocKind::Text:
        m_doc.CurrentPageText = browser::ReadPageText(page);
        m_host.SetMessageText(m_doc.CurrentPageText);
        m_host.SwitchPane(false);
        break;
    case DocKind::Pictures:
        ExtractPictures(page);
        break;
    case DocKind::Flash:
        ExtractFlash(page);
        break;
    case DocKind::StyleSheets:
        ExtractStyleSheets(page);
        break;
    case DocKind::Other:
        ExtractOther(page);
        break;
    default:
        break;
    }
}

HarvestServices Dispatcher::Services() {
    HarvestServices services;
    services.http = &m_host.Http();
    services.policy = m_policy;
    services.pictureFolder = m_host.PictureFolder();
    services.parallel = m_parallel;
    services.pump = [this] { m_host.ProcessEvents(); };
    services.step = [this] { m_host.StepProgress(); };
    services.refreshSavedList = [this] { m_host.RefreshSavedList(); };
    return services;
}

void Dispatcher::ExtractPictures(const platform::PageSnapshot& page) {
    SaveAllPictures = true;
    m_host.ShowPreview();
    m_doc.clearPictures();
    const std::string url = browser::ReadPageUrl(page);
    const std::string markup = browser::ReadPageSource(page);
    // The markup scan takes 16 steps, the style sheets two and one each, every frame 16.
    const size_t sheets = FindDocumentReferences(".css", page).size();
    m_host.StartProgress(static_cast<int>(16 + 2 + sheets + 16 * FrameCount(page)));
    FetchCache cache;
    HarvestServices services = Services();
    services.cache = &cache;
    PrefetchStyleSheetsAndFrames(page, services);
    ScanPagePictures(markup, url, services.step, m_doc);
    HarvestStyleSheetPictures(page, services, m_doc);
    HarvestFramePictures(page, services, m_doc);
    m_host.SwitchPane(true);
    m_host.ShowReport(ComposePictureReport(m_doc), IsLocalPage(page));
    m_host.FinishProgress();
}

void Dispatcher::ExtractFlash(const platform::PageSnapshot& page) {
    SaveAllPictures = false;
    m_host.ShowPreview();
    m_doc.listOf(TListKind::lkFlash).clear();
    const std::string url = browser::ReadPageUrl(page);
    const std::string markup = browser::ReadPageSource(page);
    m_host.StartProgress(static_cast<int>(2 + FindDocumentReferences(".css", page).size()));
    FetchCache cache;
    HarvestServices services = Services();
    services.cache = &cache;
    PrefetchStyleSheetsAndFrames(page, services);
    ScanPageFlash(markup, url, m_doc);
    HarvestStyleSheetFlash(page, services, m_doc);
    HarvestFrameFlash(page, services, m_doc);
    m_host.ShowReport(ComposeFlashReport(m_doc), IsLocalPage(page));
    m_host.SwitchPane(true);
    m_host.FinishProgress();
}

void Dispatcher::ExtractStyleSheets(const platform::PageSnapshot& page) {
    if (const auto message = SaveStyleSheets(page, Services(), m_doc))
        m_host.ShowMessage(*message);
}

void Dispatcher::ExtractOther(const platform::PageSnapshot& page) {
    m_host.ShowPreview();
    CollectLinks(page.links, m_doc);
    m_host.SwitchPane(true);
    m_host.ShowReport(ComposeOtherReport(m_doc), IsLocalPage(page));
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
