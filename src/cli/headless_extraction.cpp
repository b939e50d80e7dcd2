#include "cli/headless_extraction.h"

#include "app/guarded_application.h"
#include "app/settings.h"
#include "browser/address_box.h"
#include "extract/dispatcher.h"
#include "extract/report_pages.h"
#include "platform/app_paths.h"
#include "platform/file_io.h"
#include "platform/qt_web_view.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineView>
#include <QWidget>
#include <cstdlib>
#include <ostream>

namespace pg::cli {

namespace {

// What the dispatcher sees instead of the main window: no panes, no resource window; the
// text, the report and the messages are kept for printing.
class HeadlessHost : public extract::ExtractionHost {
public:
    HeadlessHost(int kind, std::string folder) : m_kind(kind), m_folder(std::move(folder)) {
        m_browser = new platform::QtWebView(&m_parent);
        m_browser->view()->resize(1024, 768);
    }

    int SelectedKind() const override { return m_kind; }
    void ClearMessage() override { text.clear(); }
    void SetMessageText(const std::string& value) override { text = value; }
    void SwitchPane(bool) override {}
    void HideBrowserPages() override {}
    std::string AddressBoxText() const override { return {}; }
    platform::WebView& Browser() override { return *m_browser; }
    void ShowMessage(const std::string& message) override { messages.push_back(message); }
    void ShowPreview() override {}
    void StartProgress(int) override {}
    void StepProgress() override {}
    void FinishProgress() override {}
    void ShowReport(const std::string& value, bool) override { report = value; }
    std::string PictureFolder() override { return platform::EnsureFolder(m_folder); }
    void RefreshSavedList() override {}
    platform::HttpClient& Http() override { return m_http; }
    void ProcessEvents() override { QCoreApplication::processEvents(); }

    platform::QtWebView& view() { return *m_browser; }

    std::string text;
    std::string report;
    std::vector<std::string> messages;

private:
    int m_kind;
    std::string m_folder;
    QWidget m_parent;
    platform::QtWebView* m_browser;
    platform::CurlHttpClient m_http;
};

int KindIndex(ExtractKind kind) {
    switch (kind) {
    case ExtractKind::Text:
        return static_cast<int>(extract::DocKind::Text);
    case ExtractKind::Pictures:
        return static_cast<int>(extract::DocKind::Pictures);
    case ExtractKind::Flash:
        return static_cast<int>(extract::DocKind::Flash);
    case ExtractKind::Css:
        return static_cast<int>(extract::DocKind::StyleSheets);
    case ExtractKind::Other:
        return static_cast<int>(extract::DocKind::Other);
    }
    return -1;
}

// The picture folder the program itself would use: the one in its settings.
std::string SettingsPictureFolder() {
    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
    const std::string folder = platform::SettingsFolder(programFolder);
    const platform::IniFile settings(folder + app::kSettingsFileName);
    return app::ReadSettings(settings, app::DefaultSettings(folder, "", platform::HomeFolder()))
        .PicPath;
}

// Runs the event loop until `done` holds or the time is up; false when it is up.
bool RunUntil(const std::function<bool()>& done, int limitMs) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void PrintLines(const std::vector<std::string>& lines, std::ostream& out) {
    for (const auto& line : lines)
        out << line << '\n';
}

} // namespace

int RunHeadlessExtraction(const ExtractRequest& request, std::ostream& out, std::ostream& err) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "pagegleaner-cli";
    static char* argv[] = {name, nullptr};
    app::PrepareBrowserEngine();
    app::GuardedApplication application(argc, argv);

    const std::string folder = request.folder ? *request.folder : SettingsPictureFolder();
    HeadlessHost host(KindIndex(request.kind), folder);
    extract::TWebPageDOC& doc = extract::WebPageDOC();
    extract::CreatePageLists(doc);
    extract::Dispatcher dispatcher(host, doc);

    std::optional<bool> loaded;
    host.view().setEvents({{}, {}, [&](bool ok) {
                               if (!loaded)
                                   loaded = ok;
                           }});
    const std::string address = browser::NormaliseTypedAddress(request.url).address;
    try {
        host.view().navigate(address);
    } catch (const std::exception& e) {
        err << "pagegleaner-cli: " << e.what() << '\n';
        return 1;
    }
    if (!RunUntil([&] { return loaded.has_value(); }, 120000) || !*loaded ||
        host.view().lastLoadFailed()) {
        err << "pagegleaner-cli: cannot load " << address << '\n';
        return 1;
    }
    dispatcher.ExtractFormWebpage();
    RunUntil([&] { return !dispatcher.Running(); }, 600000);

    switch (request.kind) {
    case ExtractKind::Text:
        out << host.text << '\n';
        break;
    case ExtractKind::Pictures:
        PrintLines(doc.PictureList->entries(), out);
        break;
    case ExtractKind::Flash:
        PrintLines(doc.FlashList->entries(), out);
        break;
    case ExtractKind::Other:
        PrintLines(doc.OtherResourceList->entries(), out);
        break;
    case ExtractKind::Css:
        PrintLines(doc.CssList->entries(), out);
        break;
    }
    if (request.report && !host.report.empty()) {
        // A byte-order mark, so that a browser opening the file reads it as UTF-8.
        const std::string bytes = "\xEF\xBB\xBF" + extract::ReportDocumentText(host.report);
        if (!platform::WriteFileAtomically(*request.report, bytes)) {
            err << "pagegleaner-cli: cannot write " << *request.report << '\n';
            return 1;
        }
    }
    out.flush();
    return 0;
}

} // namespace pg::cli
