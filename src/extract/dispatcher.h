#pragma once

// Runs the extraction kind picked in the kind list on the page loaded in the main browser.
// Plain logic: the main window offers what it needs through ExtractionHost.

#include "extract/harvest.h"
#include "extract/page_lists.h"
#include "platform/http_client.h"
#include "platform/web_view.h"

#include <string>

namespace pg::extract {

// The kinds of the kind list, by their index in it.
enum class DocKind {
    None = -1,
    Page = 0,
    Text = 1,
    Pictures = 2,
    Flash = 3,
    StyleSheets = 4,
    Other = 5
};

// The texts of the kind list, index by index.
inline constexpr const char* kDocKindTexts[] = {"原始网页",  "文字提取", "图片提取",
                                                "Flash提取", "CSS提取",  "其他提取"};

inline constexpr const char* kNoPageMessage = "请选择一个网页";

// Which list the resource window's save-all saves: true PictureList, false FlashList. Set by
// the picture and Flash kinds only.
extern bool SaveAllPictures;

class ExtractionHost {
public:
    virtual ~ExtractionHost() = default;
    virtual int SelectedKind() const = 0; // -1 when nothing is selected
    virtual void ClearMessage() = 0;
    virtual void SetMessageText(const std::string& text) = 0;
    virtual void SwitchPane(bool browserPane) = 0;
    virtual void HideBrowserPages() = 0;
    virtual std::string AddressBoxText() const = 0;
    virtual platform::WebView& Browser() = 0;
    virtual void ShowMessage(const std::string& text) = 0;

    // The resource window: shown, its progress bar, its report view.
    virtual void ShowPreview() = 0;
    virtual void StartProgress(int steps) = 0; // from zero, towards `steps`
    virtual void StepProgress() = 0;
    virtual void FinishProgress() = 0;
    virtual void ShowReport(const std::string& report, bool pageIsLocal) = 0;

    // The picture folder (created when missing) and the list of what it holds.
    virtual std::string PictureFolder() = 0;
    virtual void RefreshSavedList() = 0;

    virtual platform::HttpClient& Http() = 0;
    // Lets the window handle its events while fetches are under way.
    virtual void ProcessEvents() = 0;
};

class Dispatcher {
public:
    explicit Dispatcher(ExtractionHost& host, TWebPageDOC& doc = WebPageDOC());

    // Extracts the selected kind from the loaded document. A call while an extraction is
    // still running is ignored.
    void ExtractFormWebpage();

    // A pick in the kind list. With a page loaded it extracts; with none it arms
    // ExtractPending and loads the address box's text as typed, or asks for a page.
    void LBDocTypeClick();

    // A document of the main browser completed: runs the armed extraction, once.
    void DocumentComplete();

    bool ExtractPending() const { return m_extractPending; }
    bool Running() const { return m_running; }

    // Fetch settings (timeouts) and how many style sheets or frames are fetched at once.
    void setFetchPolicy(const platform::FetchPolicy& policy) { m_policy = policy; }
    void setParallelFetches(int parallel) { m_parallel = parallel; }

private:
    HarvestServices Services();
    void RunKind(DocKind kind, const platform::PageSnapshot& page);
    void ExtractPictures(const platform::PageSnapshot& page);
    void ExtractFlash(const platform::PageSnapshot& page);
    void ExtractStyleSheets(const platform::PageSnapshot& page);
    void ExtractOther(const platform::PageSnapshot& page);

    ExtractionHost& m_host;
    TWebPageDOC& m_doc;
    bool m_extractPending = false;
    bool m_running = false;
    platform::FetchPolicy m_policy;
    int m_parallel = 6;
};

} // namespace pg::extract
