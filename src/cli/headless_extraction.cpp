/*
 * Runs one extract or crawl request from start to exit code inside a Qt application and browser
 * engine that live for this call alone. The process environment and standard error are set up
 * first, then the engine, then the application, and the run object comes last, so it is destroyed
 * first. Both kinds of run share one event loop helper, which needs only start() and stop() of
 * them.
 */
#include "cli/headless_extraction.h"

#include "browser/engine.h"
#include "cli/batch_run.h"
#include "cli/crawl_run.h"
#include "cli/engine_quiet.h"
#include "cli/stderr_sieve.h"
#include "platform/app_paths.h"
#include "platform/ini_file.h"
#include "platform/termination_signals.h"
#include "settings/settings.h"

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <ostream>

namespace pg::cli {

namespace {

// The picture folder and the save limit the program itself would use: its settings'.
settings::Settings ProgramSettings() {
    // Qt knows this path only once the application object exists, so the settings are read after
    // it is made.
    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
    const std::string folder = platform::SettingsFolder(programFolder);
    const platform::IniFile settings(folder + settings::kSettingsFileName);
    return settings::ReadSettings(settings,
                                  settings::DefaultSettings(folder, "", platform::HomeFolder()));
}

SaveTarget TargetOf(const ExtractRequest& request) {
    const settings::Settings settings = ProgramSettings();
    // The limit goes from MiB to bytes; the LL makes the product 64-bit. A setting of 50 gives
    // 52428800.
    return {request.folder ? *request.folder : settings.PicPath,
            settings.MaxSaveMiB * 1024LL * 1024};
}

// Starts the run from the event loop and stops it on Ctrl+C or a termination signal.
template <typename Run> int RunInEventLoop(QApplication& application, Run& run) {
    platform::OnTerminationSignals(&application, [&run](int signal) {
        // SIGINT is 2 and gives 130; SIGTERM is 15 and gives 143.
        run.stop(128 + signal, signal == SIGINT ? "interrupted" : "terminated");
    });
    // The zero timer fires only once exec() is running, so a run that ends at once still has a
    // loop to quit.
    QTimer::singleShot(0, [&run] { run.start(); });
    return application.exec();
}

} // namespace

int RunHeadlessExtraction(const ExtractRequest& request, std::ostream& out, std::ostream& err,
                          bool showProgress) {
    // The final 0 keeps a platform the user has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Before the engine, whose helpers inherit standard error; it goes after them.
    std::optional<StderrSieve> sieve;
    if (!request.verbose)
        sieve.emplace();
    QuietenEngine(request.verbose);
    browser::ShareRendererPerSite();
    // QApplication keeps references to argc and argv, which must stay valid as long as it lives;
    // hence static.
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
    BatchRun run(request, TargetOf(request), out, err, showProgress);
    return RunInEventLoop(application, run);
}

} // namespace pg::cli
