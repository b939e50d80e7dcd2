#pragma once

// One page of a crawl, in a browser page the crawl shares: load it, tell whether it is a
// page at all and whether a redirect took it out of the crawl's scope, run the kind's
// extraction as the main window does, and read the links it holds once its scripts have run.

#include "browser/headless_page.h"
#include "browser/page_scripts.h"
#include "cli/cli_args.h"
#include "cli/page_run.h"
#include "extract/extractor.h"
#include "platform/http_client.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

namespace pg::cli {

struct CrawledPage {
    bool isHtml = false;
    std::string failure;      // why it could not be had, when it could not
    std::string leftScopeFor; // where a redirect took it, when that is out of scope
    std::vector<std::string> items;
    std::vector<browser::PageLink> links;
    platform::PageReach reach;
};

class CrawlPageRun : public extract::ExtractionOutput {
public:
    // Whether the crawl goes to an address (as the browser shows it).
    using ScopeRule = std::function<bool(const std::string& address)>;

    // `done` is called once, from the event loop, unless the run is stopped first.
    CrawlPageRun(ExtractKind kind, std::string address, SaveTarget target,
                 browser::HeadlessPage& page, platform::HttpClient& http, ScopeRule inScope,
                 std::function<void(const CrawledPage&)> done);
    ~CrawlPageRun() override;
    CrawlPageRun(const CrawlPageRun&) = delete;
    CrawlPageRun& operator=(const CrawlPageRun&) = delete;

    void start();
    void stop();

    void extractionFinished(const extract::ExtractionResult& result) override;
    void extractionFailed(const extract::ExtractionFailure& failure) override;

private:
    void readLinks();
    void end();

    QObject m_context; // first, so it goes last
    ExtractKind m_kind;
    std::string m_address;
    SaveTarget m_target;
    ScopeRule m_inScope;
    std::function<void(const CrawledPage&)> m_done;
    extract::PageLists m_lists;
    browser::HeadlessPage& m_page;
    extract::Extractor m_extractor;
    CrawledPage m_result;
    bool m_ended = false;
};

} // namespace pg::cli
