// The window's memory and how soon it answers, through a big page: the program as main()
// builds it, with a fresh profile, against a bare QWebEngineView on the same start page, each
// in a process of its own. The window's stages:
// - idle: on its start page, the banner loaded;
// - page: a served page of 2,000 pictures loaded;
// - report: its picture report open, every picture's details probed, the report shown again
//   after a filter change, and save-all of what it shows done;
// - closed: 10 s after the report window was closed.
// "given back" is what closing gave back of what the report took (report less page).
// Memory is the whole process tree's, each resident page counted once (the proportional sum
// where the kernel hides page frames). The gaps are the longest a 5 ms timer on the window's
// thread waited during the extraction with its probes, the filter change, and save-all. Run it
// under Xvfb:
//
//   xvfb-run -a build/bench/window_memory_bench [runs]

#include "app/guarded_application.h"
#include "app/main_window.h"
#include "app/program.h"
#include "bench_program.h"
#include "browser/engine.h"
#include "browser/page_view.h"
#include "browser/report_view.h"
#include "gui_helpers.h"
#include "process_tree.h"
#include "report/picture_filter_bar.h"
#include "report/resource_window.h"
#include "settings/settings.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

using pg::testing::TempFolder;
using pg::testing::WaitUntil;

constexpr int kPictures = 2000;
constexpr int kSettleMs = 5000;
constexpr int kAfterCloseMs = 10000;
constexpr int kLimitMs = 600000;

std::string StartPage() {
    return std::string(PG_PROGRAM_DIR) + "/site/index.html";
}

// The tree's memory in KiB, each page once where the kernel shows frames.
long long TreeKiB() {
    const auto memory = pg::bench::TreeMemoryOf(getpid(), true, true);
    return memory.distinctKiB > 0 ? memory.distinctKiB : memory.proportionalKiB;
}

// A picture of its own colours and bar, so that none is the same as another.
std::string Picture(int n) {
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(n * 37 % 360, 160, 200));
    QPainter painter(&image);
    painter.fillRect(8, 8, 8 + n % 144, 16 + n / 144 % 96, QColor::fromHsv(n * 91 % 360, 255, 120));
    painter.end();
    return pg::testing::PngBytes(image);
}

// The longest wait of a 5 ms timer while it runs.
class GapMeter {
public:
    GapMeter() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_since.restart()); });
    }
    void start() {
        m_longest = 0;
        m_since.start();
        m_clock.start();
        m_timer.start();
    }
    // "gap_ms\ttook_ms"
    std::string stop() {
        m_timer.stop();
        return std::to_string(m_longest) + "\t" + std::to_string(m_clock.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since, m_clock;
    qint64 m_longest = 0;
};

// "memory\tSTAGE\tKiB", once the engine's processes have caught up.
void PrintMemory(const char* stage) {
    QTest::qWait(kSettleMs / 5);
    std::printf("memory\t%s\t%lld\n", stage, TreeKiB());
    std::fflush(stdout);
}

// "gap\tSTAGE\tGAP_MS\tTOOK_MS"
void PrintGap(const char* stage, const std::string& gap) {
    std::printf("gap\t%s\t%s\n", stage, gap.c_str());
    std::fflush(stdout);
}

int RunWindow(int argc, char** argv, const std::string& folder, const std::string& page) {
    TempFolder::Write(folder + pg::settings::kSettingsFileName,
                      "[default]\nPicPath=" + folder + "pictures/\n");
    std::filesystem::create_directories(folder + "pictures");
    setenv("HOME", folder.c_str(), 1);
    const pg::browser::EngineLifetime engine;
    pg::app::GuardedApplication app(argc, argv);
    pg::bench::NoOpener opener;
    pg::app::Program program(app, pg::bench::BenchProgramOptions(folder, opener));
    auto& window = program.mainWindow();
    auto& resources = program.resourceWindow();
    auto* view = window.pageView().view();
    int loads = 0;
    QObject::connect(view, &QWebEngineView::loadFinished, [&] { ++loads; });
    program.start();
    if (!WaitUntil([&] { return loads > 0; }, kLimitMs))
        return 1;
    QTest::qWait(kSettleMs);
    PrintMemory("idle");

    window.pageView().navigate(page);
    if (!WaitUntil([&] { return loads > 1; }, kLimitMs))
        return 1;
    QTest::qWait(kSettleMs);
    PrintMemory("page");

    GapMeter gaps;
    gaps.start();
    auto* kinds = window.findChild<QListWidget*>("LBDocType");
    QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {},
                      kinds->visualItemRect(kinds->item(2)).center());
    if (!WaitUntil(
            [&] {
                return !window.extractionRunning() && resources.isVisible() &&
                       resources.itemDetails().size() == kPictures && !resources.probing();
            },
            kLimitMs))
        return 1;
    PrintGap("extraction", gaps.stop());

    int reports = 0;
    QObject::connect(&resources.reportView(), &pg::browser::ReportView::reportLoaded,
                     [&] { ++reports; });
    gaps.start();
    resources.filterBar().findChildren<QSpinBox*>().front()->setValue(100);
    if (!WaitUntil([&] { return reports > 0; }, kLimitMs))
        return 1;
    PrintGap("filter", gaps.stop());

    gaps.start();
    resources.onSaveAllClicked();
    if (!WaitUntil([&] { return !resources.saving(); }, kLimitMs))
        return 1;
    PrintGap("save", gaps.stop());
    PrintMemory("report");

    resources.onCloseClicked();
    QTest::qWait(kAfterCloseMs);
    PrintMemory("closed");
    return 0;
}

int RunBareView(int argc, char** argv, const std::string& folder) {
    setenv("HOME", folder.c_str(), 1);
    const pg::browser::EngineLifetime engine;
    QApplication app(argc, argv);
    QWebEngineView view;
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&] { loaded = true; });
    view.showMaximized();
    view.load(QUrl::fromLocalFile(QString::fromStdString(StartPage())));
    if (!WaitUntil([&] { return loaded; }, kLimitMs))
        return 1;
    QTest::qWait(kSettleMs);
    PrintMemory("bare");
    return 0;
}

// A child's lines, by their first two fields ("memory\tidle" → the rest).
std::map<std::string, std::vector<std::string>> Readings(const std::string& out) {
    std::map<std::string, std::vector<std::string>> readings;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream words(line);
        for (std::string field; std::getline(words, field, '\t');)
            fields.push_back(field);
        if (fields.size() >= 3)
            readings[fields[0] + " " + fields[1]] = {fields.begin() + 2, fields.end()};
    }
    return readings;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
        int childArgc = 1;
        if (std::strcmp(argv[2], "bare") == 0)
            return RunBareView(childArgc, argv, argv[3]);
        return RunWindow(childArgc, argv, argv[3], argv[4]);
    }
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;

    pg::testing::TestServer server;
    std::ostringstream page;
    page << "<!doctype html><title>2000 pictures</title>";
    for (int i = 0; i < kPictures; ++i)
        page << "<img src=\"/p/" << i << ".png\" alt=\"\">";
    pg::testing::ServeText(server.server(), "/pictures.html", page.str(), "text/html");
    auto pictures = std::make_shared<std::vector<std::string>>();
    for (int i = 0; i < kPictures; ++i)
        pictures->push_back(Picture(i));
    server.server().Get(R"(/p/(\d+)\.png)",
                        [pictures](const httplib::Request& req, httplib::Response& res) {
                            const size_t n = std::stoul(req.matches[1]);
                            if (n < pictures->size())
                                res.set_content((*pictures)[n], "image/png");
                            else
                                res.status = 404;
                        });
    server.start();

    std::printf("run\tbare_MiB\tidle_MiB\tidle/bare\tpage_MiB\treport_MiB\tclosed_MiB\t"
                "given_back\textraction_gap_ms\tfilter_gap_ms\tsave_gap_ms\n");
    const std::string self = pg::testing::ThisProgram();
    for (int run = 1; run <= runs; ++run) {
        TempFolder bareHome, windowHome;
        pg::testing::ChildProcess bare(self, {"--child", "bare", bareHome.slashed()});
        if (bare.wait() != 0) {
            std::cerr << "the bare view failed: " << bare.err() << "\n";
            return 1;
        }
        pg::testing::ChildProcess window(
            self, {"--child", "window", windowHome.slashed(), server.url("/pictures.html")});
        const int code = window.wait();
        auto readings = Readings(window.out());
        readings.merge(Readings(bare.out()));
        for (const char* key : {"memory bare", "memory idle", "memory page", "memory report",
                                "memory closed", "gap extraction", "gap filter", "gap save"}) {
            if (!readings.count(key)) {
                std::cerr << "no " << key << " (exit " << code << "): " << window.err() << "\n";
                return 1;
            }
        }
        const auto mib = [&](const char* stage) {
            return std::stod(readings[std::string("memory ") + stage][0]) / 1024;
        };
        const auto gap = [&](const char* stage) {
            return readings[std::string("gap ") + stage][0];
        };
        std::printf("%d\t%.0f\t%.0f\t%.2f\t%.0f\t%.0f\t%.0f\t%.0f%%\t%s\t%s\t%s\n", run,
                    mib("bare"), mib("idle"), mib("idle") / mib("bare"), mib("page"), mib("report"),
                    mib("closed"),
                    100 * (mib("report") - mib("closed")) / (mib("report") - mib("page")),
                    gap("extraction").c_str(), gap("filter").c_str(), gap("save").c_str());
        std::fflush(stdout);
    }
    return 0;
}
