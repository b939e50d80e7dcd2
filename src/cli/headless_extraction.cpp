#include "cli/headless_extraction.h"

#include "browser/cookie_mirror.h"
#include "browser/engine.h"
#include "browser/request_identity.h"
#include "cli/batch_tally.h"
#include "cli/crawl_run.h"
#include "cli/engine_quiet.h"
#include "cli/page_run.h"
#include "cli/page_slots.h"
#include "cli/status_line.h"
#include "cli/stderr_sieve.h"
#include "cli/terminal_text.h"
#include "platform/app_paths.h"
#include "platform/file_io.h"
#include "platform/http_client.h"
#include "platform/ini_file.h"
#include "platform/termination_signals.h"
#include "settings/settings.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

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

// How many pages a run loads at once: --jobs, else the number of cores and at least 2; never
// more than it has pages.
size_t JobsOf(const ExtractRequest& request) {
    return std::max<size_t>(1, std::min(PagesAtOnce(request.jobs), request.urls.size()));
}

// The pages of one run in the same engine, up to --jobs of them at the same time, each in a
// page of its own that is used again for the next address. What a page prints waits until
// the pages before it have ended, so the output is in input order, as one page after the
// other gives. Each step is a callback of the event loop; nothing waits inside another loop.
class BatchRun {
public:
    BatchRun(const ExtractRequest& request, std::ostream& out, std::ostream& err, bool showProgress)
        : m_request(request), m_out(out), m_err(err),
          m_showProgress(showProgress && request.namePages),
          m_showSaveProgress(showProgress && request.saveAll), m_target(TargetOf(request)),
          m_tally(request.urls.size()), m_held(request.urls.size()),
          m_ended(request.urls.size(), false), m_http(browser::BrowserRequestIdentity()) {}

    void start() {
        if (SavesFiles(m_request.kind) &&
            !platform::IsWritableFolder(platform::EnsureFolder(m_target.folder)))
            return stop(kCannotRead, "cannot write into the folder " + m_target.folder);
        m_cookies.load(m_request.cookies);
        m_slots = MakeSlots<Slot>(JobsOf(m_request), m_request.timeoutSeconds, &m_context,
                                  [this](Slot& slot) { timedOut(slot); });
        for (auto& slot : m_slots)
            next(*slot);
    }

    // Ends the run before its time: nothing more is printed.
    void stop(int code, const std::string& reason) {
        for (auto& slot : m_slots)
            if (slot->run)
                slot->run->stop();
        complain({}, reason);
        finish(code);
    }

private:
    // A page of the engine and the page run it holds now.
    struct Slot {
        browser::HeadlessPage page; // its renderer starts once, for all its addresses
        std::unique_ptr<PageRun> run;
        size_t index = 0; // of the address it runs
        QTimer deadline;
    };

    // Runs from the event loop, never inside a page's own call, so the page before can go.
    void next(Slot& slot) {
        slot.run.reset();
        if (m_finished)
            return;
        if (m_next == m_request.urls.size()) {
            if (std::none_of(m_slots.begin(), m_slots.end(),
                             [](const auto& s) { return s->run != nullptr; }))
                finish(m_tally.exitCode());
            return;
        }
        slot.index = m_next++;
        const std::string& address = m_request.urls[slot.index];
        Slot* self = &slot;
        slot.run = std::make_unique<PageRun>(m_request, address, m_target, slot.page, m_http,
                                             pageOutput(address, slot.index),
                                             [this, self](int code) { pageEnded(*self, code); });
        drawProgress();
        slot.deadline.start();
        slot.run->start();
    }

    void pageEnded(Slot& slot, int code) {
        slot.deadline.stop();
        m_tally.pageEnded(code);
        m_ended[slot.index] = true;
        flushEnded();
        drawProgress();
        Slot* self = &slot;
        QTimer::singleShot(0, &m_context, [this, self] { next(*self); });
    }

    // Writes out what the pages that ended in input order printed.
    void flushEnded() {
        while (m_written < m_ended.size() && m_ended[m_written]) {
            m_out << m_held[m_written];
            std::string().swap(m_held[m_written]);
            ++m_written;
        }
        m_out.flush();
    }

    void timedOut(Slot& slot) {
        slot.run->stop();
        complain(m_request.urls[slot.index],
                 "timed out after " + std::to_string(m_request.timeoutSeconds) + " s");
        pageEnded(slot, kCannotRead);
    }

    PageOutput pageOutput(const std::string& address, size_t index) {
        PageOutput output;
        output.print = [this, index, label = TerminalAddress(address)](std::string_view lines) {
            // The first page not ended yet writes at once; the others wait their turn.
            std::string text;
            // A JSON line names its page itself.
            if (!m_request.namePages || m_request.json) {
                text.append(lines).push_back('\n');
            } else {
                for (size_t from = 0;;) {
                    const size_t end = lines.find('\n', from);
                    text.append(label).append("\t").append(lines.substr(from, end - from));
                    text.push_back('\n');
                    if (end == std::string_view::npos)
                        break;
                    from = end + 1;
                }
            }
            if (index == m_written)
                m_out << text;
            else
                m_held[index] += text;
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
        m_status.complain(m_request.namePages ? page : std::string(), message);
        drawProgress();
    }

    void drawProgress() {
        const bool saving = !m_saveProgressText.empty();
        if ((!m_showProgress && !saving) || m_finished)
            return;
        m_status.show(saving ? m_saveProgressText : m_tally.progressText());
    }

    void finish(int code) {
        if (m_finished)
            return;
        m_finished = true;
        for (auto& slot : m_slots)
            slot->deadline.stop();
        m_status.clear();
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
    std::vector<std::string> m_held; // what each page printed while pages before it ran
    std::vector<bool> m_ended;       // of each page
    size_t m_written = 0;            // pages whose output is all written
    platform::CurlHttpClient m_http; // speaks as the browser
    browser::CookieMirror m_cookies{m_http.cookies()};
    size_t m_next = 0;
    bool m_finished = false;
    StatusLine m_status{m_err};
    std::vector<std::unique_ptr<Slot>> m_slots; // last, so their runs end before what they use
};

// Starts the run from the event loop and stops it on Ctrl+C or a termination signal.
template <typename Run> int RunInEventLoop(QApplication& application, Run& run) {
    platform::OnTerminationSignals(&application, [&run](int signal) {
        run.stop(128 + signal, signal == SIGINT ? "interrupted" : "terminated");
    });
    QTimer::singleShot(0, [&run] { run.start(); });
    return application.exec();
}

} // namespace

int RunHeadlessExtraction(const ExtractRequest& request, std::ostream& out, std::ostream& err,
                          bool showProgress) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Before the engine, whose helpers inherit standard error; it goes after them.
    std::optional<StderrSieve> sieve;
    if (!request.verbose)
        sieve.emplace();
    QuietenEngine(request.verbose);
    browser::ShareRendererPerSite();
    static int argc = 1;
    static char name[] = "pagegleaner-cli";
    static char* argv[] = {name, nullptr};
    const browser::EngineLifetime engine(browser::EngineLifetime::Orphans::Adopted);
    QApplication application(argc, argv);
    browser::KeepCookiesForThisRunOnly();

    if (request.crawl) {
        CrawlRun crawl(request, TargetOf(request), out, err, showProgress);
        return RunInEventLoop(application, crawl);
    }
    BatchRun run(request, out, err, showProgress);
    return RunInEventLoop(application, run);
}

} // namespace pg::cli
