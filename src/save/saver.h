#pragma once

// Runs saves on a worker thread of its own, so the window never waits for a download. A
// click save and a save-all are one request each; requests run one after another in the order
// they were made, so what ends up on disk and in the hint is what running them in turn gives.
// Progress and each request's outcomes come back through a Post, on the owner's thread.

#include "core/background_job.h"
#include "core/lifeline.h"
#include "platform/http_client.h"
#include "save/batch_saver.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace pg::save {

struct SaveRequest {
    std::vector<std::string> addresses;
    std::string folder;
    // A click save: one address under its plain name (numbered when another file has it).
    // Otherwise a save-all, with batch names.
    bool single = false;
    // A save-all's names, one for each address, when they are not the plain batch names; the
    // folder is made when it is missing.
    std::optional<std::vector<std::optional<std::string>>> names;
    platform::PageReach reach; // where the report's page lets its items be fetched from
    long long maxBytes = platform::FetchPolicy::kDefaultMaxSaveBytes; // of each saved file
    platform::FetchKind kind = platform::FetchKind::Any;  // pictures are asked for as pictures
    SavedKind saved = SavedKind::Any;                     // what the bytes must be to be kept
    std::unordered_map<std::string, std::string> foundIn; // as the lists note it
};

struct SaverServices {
    platform::HttpClient* http = nullptr;
    platform::FetchPolicy policy;
    int parallel = 8; // downloads of one save-all under way at once
    int perHost = 6;  // of them, to one host
    core::Post post;  // runs a call on the owner's thread
};

class Saver {
public:
    // How far the running request is: `done` of `total` (bytes of a click save, addresses of
    // a save-all).
    using Progress = std::function<void(long long done, long long total)>;
    using Done = std::function<void(const std::vector<SaveOutcome>&)>;

    explicit Saver(SaverServices services);
    // Ends the running request, drops the waiting ones and waits for the worker.
    ~Saver();
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    // Queues a request. Its callbacks run on the owner's thread, never after the Saver ends.
    void enqueue(SaveRequest request, Progress progress, Done done);
    // Ends the running request and drops the waiting ones; none of them reports any more.
    void cancel();
    // Requests made and not done yet, running or waiting.
    size_t pending() const { return m_pending; }

private:
    struct Job {
        SaveRequest request;
        Progress progress;
        Done done;
        unsigned generation = 0;
    };
    void work(std::stop_token stop);
    std::vector<SaveOutcome> run(const Job& job, std::stop_token stop);
    // Queues a call for the owner's thread that runs only while this Saver lives and
    // `generation` was not cancelled.
    void report(unsigned generation, std::function<void()> call);

    SaverServices m_services;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<Job> m_queue;
    std::stop_source m_running;
    unsigned m_generation = 0; // raised by every cancel
    size_t m_pending = 0;      // owner's thread only
    core::Lifeline<Saver> m_lifeline;
    // Copied by the download threads; never written after construction, unlike the lifeline.
    const core::Lifeline<Saver>::Watch m_watch;
    core::BackgroundJob m_worker; // last: it ends before anything it uses goes
};

} // namespace pg::save
