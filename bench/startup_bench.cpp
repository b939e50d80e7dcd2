// Start-up to the main window on screen with the bundled start page loaded, against a bare
// QWebEngineView loading the same page, in one run. Each start is a fresh process; it prints
// the monotonic clock when the page has loaded, and the time counts from just before the
// process was started. The program composes its windows in raster where OpenGL is a software
// rasteriser (Xvfb's llvmpipe); the bare view is also timed so.
//
//   xvfb-run -a build/bench/startup_bench

#include "app/guarded_application.h"
#include "app/main_window.h"
#include "app/program.h"
#include "bench_program.h"
#include "browser/engine.h"
#include "browser/page_view.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

std::string StartPage() {
    return std::string(PG_PROGRAM_DIR) + "/site/index.html";
}

void PrintLoadedAndQuit(QApplication& app) {
    std::printf("%lld\n", MonotonicNs());
    std::fflush(stdout);
    QTimer::singleShot(0, &app, [&app] { app.exit(0); });
}

// The program, as main() builds it, with its settings in a folder of the benchmark's own.
int RunProgram(int argc, char** argv, const std::string& settingsFolder) {
    const pg::browser::EngineLifetime engine;
    pg::app::GuardedApplication app(argc, argv);
    pg::bench::NoOpener opener;
    pg::app::Program program(app, pg::bench::BenchProgramOptions(settingsFolder, opener));
    bool loaded = false;
    QObject::connect(program.mainWindow().pageView().view(), &QWebEngineView::loadFinished, &app,
                     [&] {
                         if (!loaded) {
                             loaded = true;
                             PrintLoadedAndQuit(app);
                         }
                     });
    program.start();
    return app.exec();
}

// A bare view, maximised, loading the same page; composed through OpenGL as Qt does by
// default, or in raster as the program does where OpenGL is emulated on the CPU.
int RunBareView(int argc, char** argv, bool raster) {
    const pg::browser::EngineLifetime engine;
    QApplication app(argc, argv);
    if (raster)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&] { PrintLoadedAndQuit(app); });
    view.showMaximized();
    view.load(QUrl::fromLocalFile(QString::fromStdString(StartPage())));
    return app.exec();
}

std::string g_self;

void Start(benchmark::State& state, const char* which) {
    for (auto _ : state) {
        pg::testing::TempFolder settings;
        const long long started = MonotonicNs();
        pg::testing::ChildProcess child(g_self, {"--child", which, settings.slashed()});
        if (child.wait() != 0) {
            std::cerr << which << " failed: " << child.err() << "\n";
            std::abort();
        }
        const long long loaded = std::stoll(child.out());
        state.SetIterationTime(static_cast<double>(loaded - started) / 1e9);
    }
}

void Program(benchmark::State& state) {
    Start(state, "program");
}
void BareView(benchmark::State& state) {
    Start(state, "bare");
}
void BareViewInRaster(benchmark::State& state) {
    Start(state, "bare-raster");
}

} // namespace

BENCHMARK(BareView)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BareViewInRaster)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(Program)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        int childArgc = 1;
        if (std::strcmp(argv[2], "program") == 0)
            return RunProgram(childArgc, argv, argv[3]);
        return RunBareView(childArgc, argv, std::strcmp(argv[2], "bare-raster") == 0);
    }
    g_self = pg::testing::ThisProgram();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
