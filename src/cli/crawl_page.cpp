/*
 * Takes one page through loading, the scope check, reading its links and extraction, each step
 * begun from the callback of the one before. A failed load, a redirect out of scope or a document
 * that is no HTML cuts the chain short. These ends and those of the extraction meet in end(),
 * which hands over the gathered result at most once; stop() sets the same flag, so a stopped run
 * reports nothing.
 */
#include "cli/crawl_page.h"

#include "cli/terminal_text.h"
#include "platform/file_io.h"
#include "platform/qt_post.h"

#include <QPointer>

namespace pg::cli {

namespace {

extract::ExtractorServices Services(platform::HttpClient& http, const SaveTarget& target,
                                    QObject* context) {
    extract::ExtractorServices s;
    s.http = &http;
    s.documentPass = true;
    s.pictureFolder = [folder = target.folder] { return platform::EnsureFolder(folder); };
    s.post = platform::PostTo(context);
    return s;
}

// An exact comparison: the type has to come bare, as "text/html; charset=utf-8" would not match.
bool IsHtml(const std::string& contentType) {
    return contentType == "text/html" || contentType == "application/xhtml+xml";
}

} // namespace

CrawlPageRun::CrawlPageRun(ExtractKind kind, std::string address, SaveTarget target,
                           browser::HeadlessPage& page, platform::HttpClient& http,
                           ScopeRule inScope, std::function<void(const CrawledPage&)> done)
    : m_kind(kind), m_address(std::move(address)), m_target(std::move(target)),
      m_inScope(std::move(inScope)), m_done(std::move(done)), m_page(page),
      m_extractor(m_page.view(), m_lists, *this, Services(http, m_target, &m_context)) {
    extract::CreatePageLists(m_lists);
}

CrawlPageRun::~CrawlPageRun() {
    m_page.abandon();
}

void CrawlPageRun::start() {
    try {
        m_page.load(m_address, [this](bool loaded) {
            if (!loaded) {
                m_result.failure = CannotLoadText(m_address, m_page.view().lastErrorStatus());
                return end();
            }
            // The browser follows redirects by itself; where one led out of scope, the page
            // is neither extracted nor followed.
            const std::string landed = m_page.view().locationUrl();
            if (landed != m_address && !m_inScope(landed)) {
                m_result.leftScopeFor = landed;
                return end();
            }
            readLinks();
        });
    } catch (const std::exception& e) {
        m_result.failure = TerminalText(e.what());
        end();
    }
}

// The flag goes first, so that nothing set off by the two calls below can still report a result.
void CrawlPageRun::stop() {
    m_ended = true;
    m_page.abandon();
    m_extractor.cancel();
}

// The links first: a file the browser shows is no page, and has nothing to extract.
void CrawlPageRun::readLinks() {
    // If the run is gone when the links arrive, its m_context is too and this pointer has become
    // null. The callback therefore tests it before it touches any member, m_ended included.
    QPointer<QObject> alive(&m_context);
    m_page.readLinks([this, alive](const browser::PageLinks& found) {
        if (!alive || m_ended)
            return;
        m_result.isHtml = IsHtml(found.contentType);
        if (!m_result.isHtml)
            return end();
        m_result.links = found.links;
        m_extractor.start(DocKindOf(m_kind));
    });
}

void CrawlPageRun::extractionFinished(const extract::ExtractionResult& result) {
    m_result.items = ItemsOf(m_lists, m_kind);
    m_result.reach = result.reach;
    end();
}

void CrawlPageRun::extractionFailed(const extract::ExtractionFailure& failure) {
    m_result.failure = TerminalText(failure.reason);
    end();
}

void CrawlPageRun::end() {
    if (m_ended)
        return;
    // Set before the call, so that an end() reached from within m_done returns at once.
    m_ended = true;
    m_done(m_result);
}

} // namespace pg::cli
