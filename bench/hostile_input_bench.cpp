// What hostile files cost the window: session files in the open-window picker and a JPEG
// bomb in the preview, each handled by the real main window in a process of its own. For each
// it prints the longest time the window's event loop did not answer (a 5 ms timer's largest
// gap), the growth of the process's peak memory, and how long the work took.
//
//   xvfb-run -a build/bench/hostile_input_bench

#include "app/guarded_application.h"
#include "browser/engine.h"
#include "gui_helpers.h"
#include "library/library_pane.h"
#include "platform/desktop_browser_pages.h"
#include "support/child_process.h"
#include "support/firefox_profile.h"
#include "support/hostile_files.h"
#include "support/temp_folder.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <unistd.h>

using namespace pg::testing;

namespace {

// VmHWM is the most memory the process has held so far, in KiB. It never falls as memory is freed,
// so a difference of two readings shows only growth beyond the earlier peak. Gives 0 if the line
// is not found.
long PeakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// A session of `count` tabs of one short address each.
std::string TabsJson(size_t count) {
    std::string json = R"({"windows":[{"tabs":[)";
    // A tab takes at most 59 bytes with its comma and a seven-digit number, so 64 each spares the
    // string from growing by copies.
    json.reserve(count * 64);
    for (size_t i = 0; i < count; ++i) {
        json += (i ? "," : "");
        json +=
            R"({"entries":[{"url":"http://t.example/)" + std::to_string(i) + R"("}],"index":1})";
    }
    return json + "]}]}";
}

// A Firefox folder holding one good profile and the hostile ones of a scenario.
void Craft(const std::string& scenario, const std::string& firefox, const std::string& web) {
    // Every scenario has this harmless profile beside its hostile files, jpeg-bomb too.
    WriteSession(firefox, "0.good", SessionJson({{{{"http://good.example/"}, 1}}}));
    if (scenario == "tabs-2.7M") {
        WriteSession(firefox, "1.many", TabsJson(2'700'000));
    } else if (scenario == "tabs-within-limit") {
        WriteSession(firefox, "1.many", TabsJson(700'000));
    } else if (scenario == "address-20MB") {
        WriteSession(firefox, "1.long",
                     SessionJson({{{{"http://long.example/" + std::string(20 << 20, 'a')}, 1}}}));
    } else if (scenario == "profiles-40x256MB") {
        for (int i = 0; i < 40; ++i) {
            // A few bytes that claim 256 MB of text.
            std::string bytes("mozLz40\0", 8);
            // The size goes lowest byte first: 256 MB is 0x10000000, written as 00 00 00 10. With
            // the 8 bytes before it and 64 zeros after, the file has 76 bytes.
            for (int b = 0; b < 4; ++b)
                bytes += static_cast<char>(((256u << 20) >> (8 * b)) & 0xFF);
            bytes += std::string(64, '\0');
            const std::string folder = firefox + "/p" + std::to_string(i) + "/sessionstore-backups";
            std::filesystem::create_directories(folder);
            TempFolder::Write(folder + "/recovery.jsonlz4", bytes);
        }
    } else if (scenario == "jpeg-bomb") {
        std::filesystem::create_directories(web);
        // 65500 is just under the 65535 a JPEG side can have. Decoded at 4 bytes a pixel, the
        // picture would take about 16 GiB.
        TempFolder::Write(web + "/bomb.JPG", JpegBomb(65500, 65500));
    }
}

// Runs in the child process. HOME and the test mode are set before anything that may look up a
// folder, and the locals are destroyed in reverse, so the pages and the HTTP client outlive the
// window that uses them.
int RunScenario(int argc, char** argv, const std::string& scenario, const std::string& folder) {
    setenv("HOME", folder.c_str(), 1);
    QStandardPaths::setTestModeEnabled(true);
    const pg::browser::EngineLifetime engine;
    pg::app::GuardedApplication app(argc, argv);
    pg::platform::CurlHttpClient http;
    pg::platform::DesktopBrowserPages pages(folder + "/firefox", http);
    MainWindowFixture f;
    auto services = f.services();
    services.browserPages = &pages;
    // Written before create(), so the settings are there when the window is built; PicPath is the
    // folder Craft() puts the bomb in.
    TempFolder::Write(f.folder.file("defualt.ini"),
                      "[default]\nDevToolsPort=0\nPicPath=" + folder + "/web\n");
    f.create(services);
    QTest::qWait(500); // the window settles

    // Read once the window stands, so that its own start is not counted as growth.
    const long before = PeakKiB();
    QElapsedTimer clock, sinceTick;
    qint64 longestGap = 0;
    sinceTick.start();
    QTimer tick;
    tick.setInterval(5);
    // The timer fires only when the event loop turns. If a handler blocks for 800 ms, the next
    // tick comes that late and restart() returns about 800; an idle window gives about 5.
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    tick.start();
    clock.start();

    bool done = false;
    auto* pane = f.window->findChild<pg::library::LibraryPane*>("PnlLibrary");
    // Connected before the work starts, so that a preview which settles at once is not missed.
    QObject::connect(pane, &pg::library::LibraryPane::previewSettled, [&] { done = true; });
    if (scenario == "jpeg-bomb") {
        auto* list = f.child<QListWidget>("BitmapListBox");
        pane->refresh("");
        list->setCurrentRow(0);
        pane->previewCurrent();
    } else {
        auto* box = f.child<QLineEdit>("EdtURL");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
    }
    auto* picker = f.child<QListWidget>("BrowserList");
    // One condition serves both kinds of scenario: a settled preview or a first picker entry.
    // After ten minutes it gives up; the row is still printed, but the exit code is 1.
    const bool finished = WaitUntil([&] { return done || picker->count() > 0; }, 600000);
    const qint64 took = clock.elapsed();
    tick.stop();
    std::printf("%s\t%lld\t%ld\t%lld\t%d\n", scenario.c_str(), static_cast<long long>(longestGap),
                (PeakKiB() - before) / 1024, static_cast<long long>(took), picker->count());
    return finished ? 0 : 1;
}

} // namespace

// Without arguments it crafts the files and starts itself once for each scenario; with --child it
// is that run. Separate processes are needed because peak memory never falls, so one scenario
// would hide the next, and crafting here keeps that memory out of the child's figures.
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        // Qt sees only the program's name, not the --child arguments.
        int childArgc = 1;
        return RunScenario(childArgc, argv, argv[2], argv[3]);
    }
    const std::string self = pg::testing::ThisProgram();
    std::printf("scenario\tlongest_unanswered_ms\tpeak_growth_mib\ttook_ms\tpicker_entries\n");
    for (const char* scenario :
         {"tabs-2.7M", "tabs-within-limit", "address-20MB", "profiles-40x256MB", "jpeg-bomb"}) {
        TempFolder home;
        Craft(scenario, home.slashed() + "firefox", home.slashed() + "web");
        ChildProcess child(
            self, {"--child", scenario, home.path().string()},
            {"QT_QPA_PLATFORM=" + std::string(std::getenv("DISPLAY") ? "xcb" : "offscreen")});
        const int code = child.wait();
        std::fputs(child.out().c_str(), stdout);
        // A failed scenario is reported and the next one still runs.
        if (code != 0)
            std::cerr << scenario << " failed (" << code << "): " << child.err() << "\n";
    }
    return 0;
}
