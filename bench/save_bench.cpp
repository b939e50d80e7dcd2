// Save-all of 200 pictures of 50 KB from a local server that answers each after 50 ms: the
// program's batch saver against `aria2c -j8 -i list` and `wget -i list`, in one run. Every
// run must leave the same 200 files.
//
//   build/bench/save_bench

#include "save/batch_saver.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

constexpr int kPictures = 200;
constexpr size_t kPictureBytes = 50 * 1024;
constexpr auto kAnswerDelay = std::chrono::milliseconds(50);

pg::testing::TestServer& Server() {
    static pg::testing::TestServer* server = [] {
        auto* s = new pg::testing::TestServer();
        // Enough threads that the server never makes a client wait for one.
        s->server().new_task_queue = [] { return new httplib::ThreadPool(64); };
        // Header and body in one packet: no tool waits for a delayed acknowledgement.
        s->server().set_tcp_nodelay(true);
        s->server().Get(R"(/pictures/(\d+)\.jpg)",
                        [](const httplib::Request& req, httplib::Response& res) {
                            std::this_thread::sleep_for(kAnswerDelay);
                            std::string body(kPictureBytes, 'p');
                            body.replace(0, req.matches[1].length(), req.matches[1]);
                            res.set_content(body, "image/jpeg");
                        });
        s->start();
        return s;
    }();
    return *server;
}

std::vector<std::string> Addresses() {
    std::vector<std::string> addresses;
    for (int i = 0; i < kPictures; ++i)
        addresses.push_back(Server().url("/pictures/" + std::to_string(i) + ".jpg"));
    return addresses;
}

// Stops the run when a tool did not leave every picture whole.
void CheckFolder(const pg::testing::TempFolder& folder, const char* who) {
    for (int i = 0; i < kPictures; ++i) {
        const std::string path = folder.file(std::to_string(i) + ".jpg");
        std::error_code ec;
        if (std::filesystem::file_size(path, ec) != kPictureBytes) {
            std::cerr << who << " did not save " << path << " whole\n";
            std::abort();
        }
    }
}

void Engine(benchmark::State& state) {
    pg::platform::CurlHttpClient http;
    pg::save::BatchServices services;
    services.http = &http;
    const auto addresses = Addresses();
    for (auto _ : state) {
        pg::testing::TempFolder folder;
        const auto outcomes = pg::save::SaveBatch(addresses, folder.path().string(), services);
        state.PauseTiming();
        CheckFolder(folder, "the batch saver");
        state.ResumeTiming();
    }
}

// Runs a download tool on a list file of the 200 addresses, into a fresh folder.
void Tool(benchmark::State& state, const std::string& name,
          const std::function<std::vector<std::string>(const std::string& list,
                                                       const std::string& folder)>& arguments) {
    const std::string program = pg::testing::FindProgram(name);
    if (program.empty()) {
        state.SkipWithError((name + " is not installed; scripts/setup-deps installs it").c_str());
        return;
    }
    pg::testing::TempFolder lists;
    const std::string list = lists.file("list.txt");
    {
        std::ofstream out(list);
        for (const auto& address : Addresses())
            out << address << "\n";
    }
    for (auto _ : state) {
        pg::testing::TempFolder folder;
        pg::testing::ChildProcess tool(program, arguments(list, folder.path().string()));
        if (tool.wait() != 0) {
            std::cerr << name << " failed: " << tool.err() << "\n";
            std::abort();
        }
        state.PauseTiming();
        CheckFolder(folder, name.c_str());
        state.ResumeTiming();
    }
}

void Aria2c(benchmark::State& state) {
    Tool(state, "aria2c", [](const std::string& list, const std::string& folder) {
        return std::vector<std::string>{"-j8", "-i", list, "-d", folder, "-q"};
    });
}

void Wget(benchmark::State& state) {
    Tool(state, "wget", [](const std::string& list, const std::string& folder) {
        return std::vector<std::string>{"-q", "-i", list, "-P", folder};
    });
}

} // namespace

BENCHMARK(Engine)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(Aria2c)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(Wget)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

BENCHMARK_MAIN();
