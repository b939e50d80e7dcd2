#include "cli/headless_extraction.h"

#include "browser/cookie_mirror.h"
#include "browser/engine.h"
#include "browser/request_identity.h"
#include "cli/batch_tally.h"
#include "cli/engine_quiet.h"
#include "cli/page_run.h"
#include "cli/terminal_text.h"
#include "platform/app_paths.h"
#include "platform/file_io.h"
#include "platform/http_client.h"
#include "platform/ini_file.h"
#include "platform/termination_signals.h"
#include "settings/settings.h"

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <ostream>

namespace pg::cli {

namespace {

// The kinds that write into the picture folder: the style sheets they fetch are saved there.
bool SavesFiles(ExtractKind kind) {
    return kind == ExtractKind::Pictures || kind == ExtractKind::Flash || kind == ExtractKind::Css;
}

// The picture folder and the save limit the program itself would use: its settings'.
settings::Settings ProgramSettings() {
    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
    const std::string folder = platform::SettingsFolder(programFolder);
    const platform::IniFile settings(folder + settings::kSettingsFileName);
    return settings::ReadSettings(settings,
                                  settings::DefaultSettings(folder, "", platform::HomeFolder()));
}

SaveTarget TargetOf(const ExtractRequest& request) {
    const settings::Settings settings = ProgramSettings();
    return {request.folder ? *request.folder : settings.PicPath,
            settings.MaxSaveMiB * 1024LL * 1024};
}

// The pages of one run, one after the other in the same engine. Each step is a callback of
// the event loop; nothing waits inside another loop.
class BatchRun {
public:
    BatchRun(const ExtractRequest& request, std::ostream& out, std::ostream& err, bool showProgress)
        : m_request(request), m_out(out), m_err(err),
          m_showProgress(showProgress && request.namePages),
          m_showSaveProgress(showProgress && request.saveAll), m_target(TargetOf(request)),
          m_tally(request.urls.size()), m_http(browser::BrowserRequestIdentity()) {
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(std::chrono::seconds(request.timeoutSeconds));
        QObject::connect(&m_deadline, &QTimer::timeout, &m_context, [this] { timedOut(); });
    }

    void start() {
        if (SavesFiles(m_request.kind) &&
            !platform::IsWritableFolder(platform::EnsureFolder(m_target.folder)))
            return stop(kCannotRead, "cannot write into the folder " + m_target.folder);
        m_cookies.load(m_request.cookies);
        next();
    }

    // Ends the run before its time: nothing more is printed.
    void stop(int code, const std::string& reason) {
        if (m_page)
            m_page->stop();
        complain({}, reason);
        finish(code);
    }

private:
    // Runs from the event loop, never inside a page's own call, so the page before can go.
    void next() {
        m_page.reset();
        if (m_finished)
            return;
        if (m_next == m_request.urls.size())
            return finish(m_tally.exitCode());
        const std::string& address = m_request.urls[m_next++];
        m_page =
            std::make_unique<PageRun>(m_request, address, m_target, m_browserPage, m_http,
                                      pageOutput(address), [this](int code) { pageEnded(code); });
        drawProgress();
        m_deadline.start();
        m_page->start();
    }

    void pageEnded(int code) {
        m_deadline.stop();
        m_tally.pageEnded(code);
        m_out.flush();
        QTimer::singleShot(0, &m_context, [this] { next(); });
    }

    void timedOut() {
        m_page->stop();
        complain(m_request.urls[m_next - 1],
                 "timed out after " + std::to_string(m_request.timeoutSeconds) + " s");
        pageEnded(kCannotRead);
    }

    PageOutput pageOutput(const std::string& address) {
        PageOutput output;
        output.print = [this, label = TerminalAddress(address)](std::string_view lines) {
            // A JSON line names its page itself.
            if (!m_request.namePages || m_request.json) {
                m_out << lines << '\n';
                return;
            }
            for (size_t from = 0;;) {
                const size_t end = lines.find('\n', from);
                m_out << label << '\t' << lines.substr(from, end - from) << '\n';
                if (end == std::string_view::npos)
                    break;
                from = end + 1;
            }
        };
        output.complain = [this, address](const std::string& message) {
            complain(address, message);
        };
        output.saveProgress = [this](size_t done, size_t total) {
            if (!m_showSaveProgress)
                return;
            m_saveProgressText = "saved " + std::to_string(done) + " of " + std::to_string(total);
            drawProgress();
        };
        return output;
    }

    // A line on standard error; with more than one page it names its page.
    void complain(const std::string& page, const std::string& message) {
        if (message.empty())
            return;
        clearProgress();
        m_err << "pagegleaner-cli: ";
        if (m_request.namePages && !page.empty())
            m_err << TerminalAddress(page) << '\t';
        m_err << message << '\n';
        drawProgress();
    }

    void drawProgress() {
        const bool saving = !m_saveProgressText.empty();
        if ((!m_showProgress && !saving) || m_finished)
            return;
        m_err << "\r\x1B[K" << (saving ? m_saveProgressText : m_tally.progressText()) << std::flush;
        m_progressShown = true;
    }

    void clearProgress() {
        if (m_progressShown)
            m_err << "\r\x1B[K";
        m_progressShown = false;
    }

    void finish(int code) {
        if (m_finished)
            return;
        m_finished = true;
        m_deadline.stop();
        clearProgress();
        m_out.flush();
        m_err.flush();
        QCoreApplication::exit(code);
    }

    // First, so it goes last: calls queued for it are dropped once the run is gone.
    QObject m_context;
    const ExtractRequest& m_request;
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_showProgress;
    bool m_showSaveProgress;        // "saved N of M" while a save runs, on a terminal
    std::string m_saveProgressText; // the save's line, once it has begun
    SaveTarget m_target;
    BatchTally m_tally;
    QTimer m_deadline;
    platform::CurlHttpClient m_http; // speaks as the browser
    browser::CookieMirror m_cookies{m_http.cookies()};
    browser::HeadlessPage m_browserPage; // one for every page: its renderer starts once
    size_t m_next = 0;
    bool m_finished = false;
    bool m_progressShown = false;
    std::unique_ptr<PageRun> m_page; // last, so it ends before what it uses
};

} // namespace

int RunHeadlessExtraction(const ExtractRequest& request, std::ostream& out, std::ostream& err,
                          bool showProgress) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QuietenEngine(request.verbose);
    static int argc = 1;
    static char name[] = "pagegleaner-cli";
    static char* argv[] = {name, nullptr};
    const browser::EngineLifetime engine(browser::EngineLifetime::Orphans::Adopted);
    QApplication application(argc, argv);
    browser::KeepCookiesForThisRunOnly();

    BatchRun run(request, out, err, showProgress);
    platform::OnTerminationSignals(&application, [&run](int signal) {
        run.stop(128 + signal, signal == SIGINT ? "interrupted" : "terminated");
    });
    QTimer::singleShot(0, [&run] { run.start(); });
    return application.exec();
}

} // namespace pg::cli
