#include "cli/headless_extraction.h"

#include "app/address_box.h"
#include "app/settings.h"
#include "browser/engine.h"
#include "browser/headless_page.h"
#include "cli/cli_runner.h"
#include "cli/print_lines.h"
#include "cli/terminal_text.h"
#include "extract/extractor.h"
#include "extract/report_pages.h"
#include "platform/app_paths.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/qt_post.h"
#include "platform/termination_signals.h"
#include "save/batch_saver.h"

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <ostream>

namespace pg::cli {

namespace {

extract::DocKind KindOf(ExtractKind kind) {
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

// The kinds that write into the picture folder: the style sheets they fetch are saved there.
bool SavesFiles(ExtractKind kind) {
    return kind == ExtractKind::Pictures || kind == ExtractKind::Flash || kind == ExtractKind::Css;
}

// The picture folder the program itself would use: the one in its settings.
std::string SettingsPictureFolder() {
    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
    const std::string folder = platform::SettingsFolder(programFolder);
    const platform::IniFile settings(folder + app::kSettingsFileName);
    return app::ReadSettings(settings, app::DefaultSettings(folder, "", platform::HomeFolder()))
        .PicPath;
}

// One run: load the page, extract, print, and end the event loop with the exit code. Every
// step is a callback of the event loop; nothing waits inside another loop.
class HeadlessRun : public extract::ExtractionOutput {
public:
    HeadlessRun(const ExtractRequest& request, std::ostream& out, std::ostream& err)
        : m_request(request), m_out(out), m_err(err),
          m_folder(request.folder ? *request.folder : SettingsPictureFolder()),
          m_extractor(m_page.view(), m_lists, *this, services()) {
        extract::CreatePageLists(m_lists);
    }

    void start() {
        const std::string address = app::NormaliseTypedAddress(m_request.url).address;
        if (SavesFiles(m_request.kind) &&
            !platform::IsWritableFolder(platform::EnsureFolder(m_folder)))
            return end(1, "cannot write into the folder " + m_folder);
        try {
            m_page.load(address, [this, address](bool loaded) {
                if (!loaded)
                    return end(1, "cannot load " + address);
                m_extractor.start(KindOf(m_request.kind));
            });
        } catch (const std::exception& e) {
            end(1, e.what());
        }
    }

    // Ends the run before its time: nothing more is printed.
    void stop(int code, const std::string& reason) {
        m_extractor.cancel();
        m_saveJob.cancel();
        end(code, reason);
    }

    void extractionFinished(const extract::ExtractionResult& result) override {
        printFailures(result.failures);
        if (m_request.saveAll)
            return saveAll(result);
        switch (m_request.kind) {
        case ExtractKind::Text:
            m_out << TerminalText(result.text) << '\n';
            break;
        case ExtractKind::Pictures:
            PrintLines(m_lists.PictureList->entries(), m_out);
            break;
        case ExtractKind::Flash:
            PrintLines(m_lists.FlashList->entries(), m_out);
            break;
        case ExtractKind::Other:
            PrintLines(m_lists.OtherResourceList->entries(), m_out);
            break;
        case ExtractKind::Css:
            PrintLines(m_lists.CssList->entries(), m_out);
            break;
        }
        m_out.flush();
        if (m_request.report && result.report) {
            // A byte-order mark, so that a browser opening the file reads it as UTF-8.
            const std::string bytes = "\xEF\xBB\xBF" + extract::ReportDocumentText(*result.report);
            if (!platform::WriteFileAtomically(*m_request.report, bytes))
                return end(1, "cannot write " + *m_request.report);
        }
        end(result.failures.empty() ? kSucceeded : kSomeItemsFailed, {});
    }

    void extractionFailed(const extract::ExtractionFailure& failure) override {
        end(1, TerminalText(failure.reason));
    }

private:
    // Style sheets and frames that could not be had, on standard error.
    void printFailures(const std::vector<extract::FetchFailure>& failures) {
        for (const auto& failure : failures)
            m_err << "pagegleaner-cli: failed\t" << TerminalAddress(failure.address) << '\t'
                  << TerminalText(failure.reason) << '\n';
        m_someFailed = m_someFailed || !failures.empty();
    }

    // Saves every found item as save-all does, on a worker, then prints each outcome.
    void saveAll(const extract::ExtractionResult& result) {
        const auto& list =
            m_request.kind == ExtractKind::Pictures ? *m_lists.PictureList : *m_lists.FlashList;
        save::BatchServices batch;
        batch.http = &m_http;
        batch.policy.allowFile = result.pageIsLocal;
        const std::string folder = platform::EnsureFolder(m_folder);
        const core::Post post = platform::PostTo(QCoreApplication::instance());
        m_saveJob.start(
            [this, addresses = list.entries(), folder, batch, post](std::stop_token stop) mutable {
                batch.stop = stop;
                auto outcomes = std::make_shared<std::vector<save::SaveOutcome>>(
                    save::SaveBatch(addresses, folder, batch));
                post([this, outcomes] { printOutcomes(*outcomes); });
            });
    }

    void printOutcomes(const std::vector<save::SaveOutcome>& outcomes) {
        for (const auto& outcome : outcomes) {
            switch (outcome.kind) {
            case save::SaveOutcome::Kind::Saved:
                m_out << "saved\t" << TerminalAddress(outcome.path) << '\n';
                break;
            case save::SaveOutcome::Kind::Skipped:
                m_out << "skipped\t" << TerminalAddress(outcome.address) << '\n';
                break;
            case save::SaveOutcome::Kind::Failed:
                m_out << "failed\t" << TerminalAddress(outcome.address) << '\t'
                      << TerminalText(outcome.reason) << '\n';
                m_someFailed = true;
                break;
            }
        }
        m_out.flush();
        end(m_someFailed ? kSomeItemsFailed : kSucceeded, {});
    }

    extract::ExtractorServices services() {
        extract::ExtractorServices s;
        s.http = &m_http;
        s.documentPass = !m_request.textOnly;
        s.pictureFolder = [this] { return platform::EnsureFolder(m_folder); };
        s.post = platform::PostTo(QCoreApplication::instance());
        return s;
    }

    void end(int code, const std::string& reason) {
        if (m_ended)
            return;
        m_ended = true;
        if (!reason.empty())
            m_err << "pagegleaner-cli: " << reason << '\n';
        QCoreApplication::exit(code);
    }

    const ExtractRequest& m_request;
    std::ostream& m_out;
    std::ostream& m_err;
    std::string m_folder;
    platform::CurlHttpClient m_http;
    extract::PageLists m_lists;
    browser::HeadlessPage m_page;
    extract::Extractor m_extractor;
    core::BackgroundJob m_saveJob; // after what it uses, so it ends first
    bool m_ended = false;
    bool m_someFailed = false;
};

} // namespace

int RunHeadlessExtraction(const ExtractRequest& request, std::ostream& out, std::ostream& err) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "pagegleaner-cli";
    static char* argv[] = {name, nullptr};
    const browser::EngineLifetime engine;
    QApplication application(argc, argv);

    HeadlessRun run(request, out, err);
    platform::OnTerminationSignals(&application, [&run](int signal) {
        run.stop(128 + signal, signal == SIGINT ? "interrupted" : "terminated");
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        run.stop(1, "timed out after " + std::to_string(request.timeoutSeconds) + " s");
    });
    deadline.start(std::chrono::seconds(request.timeoutSeconds));
    QTimer::singleShot(0, [&run] { run.start(); });
    return application.exec();
}

} // namespace pg::cli
