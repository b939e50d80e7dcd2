/*
 * Drives one page from loading to a PageResult. Without an inScope rule, extraction starts as soon
 * as the page has loaded; with one, the address it landed on is checked and its links are read
 * first. The extractor answers through extractionFinished or extractionFailed, and each outcome
 * goes through finish, which calls m_done at most once and not after stop. The free functions turn
 * an ExtractKind into the extraction, list and save rules that belong to it.
 */
#include "cli/page_run.h"

#include "cli/terminal_text.h"
#include "platform/file_io.h"
#include "platform/qt_post.h"

#include <QPointer>

namespace pg::cli {

namespace {

extract::ExtractorServices Services(platform::HttpClient& http, const PagePlan& plan,
                                    QObject* context) {
    extract::ExtractorServices s;
    s.http = &http;
    s.documentPass = plan.documentPass;
    s.scrollFirst = [scroll = plan.scroll] { return scroll; };
    // The folder is made when this is called, not up front, so a page that never asks for it does
    // not create it.
    s.pictureFolder = [folder = plan.target.folder] { return platform::EnsureFolder(folder); };
    s.post = platform::PostTo(context);
    return s;
}

bool IsHtml(const std::string& contentType) {
    // Compares the whole string, so the type has to come in lower case and without parameters such
    // as a charset.
    return contentType == "text/html" || contentType == "application/xhtml+xml";
}

} // namespace

extract::DocKind DocKindOf(ExtractKind kind) {
    switch (kind) {
    case ExtractKind::Text:
        return extract::DocKind::Text;
    case ExtractKind::Pictures:
        return extract::DocKind::Pictures;
    case ExtractKind::Flash:
        return extract::DocKind::Flash;
    case ExtractKind::Css:
        return extract::DocKind::StyleSheets;
    case ExtractKind::Other:
        return extract::DocKind::Other;
    }
    return extract::DocKind::None;
}

// Text has no list and gives an empty result. The list pointers are used as they are, so
// CreatePageLists must have run, as it does in PageRun's constructor.
std::vector<std::string> ItemsOf(const extract::PageLists& lists, ExtractKind kind) {
    switch (kind) {
    case ExtractKind::Pictures:
        return lists.PictureList->entries();
    case ExtractKind::Flash:
        return lists.FlashList->entries();
    case ExtractKind::Other:
        return lists.OtherResourceList->entries();
    case ExtractKind::Css:
        return lists.CssList->entries();
    case ExtractKind::Text:
        break;
    }
    return {};
}

save::BatchServices SaveServicesFor(platform::HttpClient& http, const SaveTarget& target,
                                    ExtractKind kind, const platform::PageReach& reach) {
    save::BatchServices batch;
    batch.http = &http;
    batch.policy = batch.policy.limitedTo(reach);
    batch.policy.maxSaveBytes = target.maxBytes;
    if (kind == ExtractKind::Pictures)
        batch.policy.kind = platform::FetchKind::Picture;
    // Kinds other than pictures and Flash are saved as Any.
    batch.kind = kind == ExtractKind::Pictures ? save::SavedKind::Picture
                 : kind == ExtractKind::Flash  ? save::SavedKind::Flash
                                               : save::SavedKind::Any;
    return batch;
}

std::string CannotLoadText(const std::string& address, const std::string& reason) {
    std::string text = "cannot load " + TerminalAddress(address);
    if (!reason.empty())
        text += ": " + TerminalText(reason);
    return text;
}

// Members are set up in the order the class declares them, so m_context, m_plan, m_lists and
// m_page must stay declared before m_extractor, which is built from them.
PageRun::PageRun(std::string address, PagePlan plan, browser::HeadlessPage& page,
                 platform::HttpClient& http, std::function<void(const PageResult&)> done)
    : m_address(std::move(address)), m_plan(std::move(plan)), m_done(std::move(done)), m_page(page),
      m_extractor(m_page.view(), m_lists, *this, Services(http, m_plan, &m_context)) {
    extract::CreatePageLists(m_lists);
}

PageRun::~PageRun() {
    // The browser page outlives this object and was given callbacks that hold a pointer to it.
    m_page.abandon();
}

void PageRun::start() {
    // An exception from load becomes the page's failure, so the run still gets its result and can
    // go on.
    try {
        m_page.load(m_address, [this](bool loaded) {
            if (!loaded) {
                m_result.failure = CannotLoadText(m_address, m_page.view().lastFailureReason());
                return finish();
            }
            // On this path the result's links stay empty and isHtml stays true.
            if (!m_plan.inScope)
                return m_extractor.start(DocKindOf(m_plan.kind));
            // The browser follows redirects by itself; where one led out of scope, the page
            // is neither extracted nor followed.
            const std::string landed = m_page.view().locationUrl();
            // The rule is asked only when the browser landed on another address; the address
            // handed in counts as in scope.
            if (landed != m_address && !m_plan.inScope(landed)) {
                m_result.leftScopeFor = landed;
                return finish();
            }
            readLinks();
        });
    } catch (const std::exception& e) {
        m_result.failure = TerminalText(e.what());
        finish();
    }
}

void PageRun::stop() {
    // Set first, so a finish set off by the two calls below does not reach m_done.
    m_ended = true;
    m_page.abandon();
    m_extractor.cancel();
}

// The links first: a file the browser shows is no page, and has nothing to extract.
void PageRun::readLinks() {
    QPointer<QObject> alive(&m_context);
    m_page.readLinks([this, alive](const browser::PageLinks& found) {
        // The guard is tested before m_ended, because m_ended belongs to this object: once the
        // page run is gone, alive is null and no member may be read.
        if (!alive || m_ended)
            return;
        m_result.isHtml = IsHtml(found.contentType);
        // Ends with neither a failure nor an extraction; isHtml being false is what tells the run
        // why.
        if (!m_result.isHtml)
            return finish();
        m_result.links = found.links;
        m_extractor.start(DocKindOf(m_plan.kind));
    });
}

void PageRun::extractionFinished(const extract::ExtractionResult& result) {
    m_result.extraction = result;
    finish();
}

void PageRun::extractionFailed(const extract::ExtractionFailure& failure) {
    m_result.failure = TerminalText(failure.reason);
    finish();
}

void PageRun::finish() {
    if (m_ended)
        return;
    // Set before m_done is called, so a stop or another finish from inside the callback does not
    // report the page again.
    m_ended = true;
    m_done(m_result);
}

} // namespace pg::cli
