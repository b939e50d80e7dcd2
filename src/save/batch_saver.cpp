#include "save/batch_saver.h"

#include "core/save_name.h"
#include "platform/url_check.h"
#include "save/saving_rules.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace pg::save {

namespace {

// Hands out the next address whose host has room, in list order as far as the hosts allow.
class Scheduler {
public:
    Scheduler(const std::vector<std::string>& hosts, int perHost)
        : m_hosts(hosts), m_perHost(perHost), m_taken(hosts.size(), false) {}

    // The index of the next address to save, or hosts.size() when none is left.
    size_t take(const std::stop_token& stop) {
        std::unique_lock lock(m_mutex);
        while (true) {
            bool pending = false;
            for (size_t i = m_first; i < m_hosts.size(); ++i) {
                if (m_taken[i])
                    continue;
                pending = true;
                if (stop.stop_requested() || m_busy[m_hosts[i]] < m_perHost) {
                    m_taken[i] = true;
                    ++m_busy[m_hosts[i]];
                    while (m_first < m_taken.size() && m_taken[m_first])
                        ++m_first;
                    return i;
                }
            }
            if (!pending)
                return m_hosts.size();
            m_freed.wait(lock);
        }
    }

    void done(size_t index) {
        std::lock_guard lock(m_mutex);
        --m_busy[m_hosts[index]];
        m_freed.notify_all();
    }

private:
    const std::vector<std::string>& m_hosts;
    const int m_perHost;
    std::vector<bool> m_taken;
    size_t m_first = 0;
    std::map<std::string, int> m_busy;
    std::mutex m_mutex;
    std::condition_variable m_freed;
};

SaveOutcome SaveOne(const std::string& address, const std::optional<std::string>& name,
                    const std::string& folder, const BatchServices& services,
                    const platform::DownloadProgress& progress = {}) {
    SaveOutcome outcome;
    outcome.address = address;
    if (IsPageAddress(address) || IsArchiveAddress(address)) {
        outcome.kind = SaveOutcome::Kind::Skipped;
        return outcome;
    }
    if (!name) {
        outcome.reason = "no file name can be made of this address";
        outcome.cause = platform::FetchFailure::CannotWrite;
        return outcome;
    }
    if (services.stop.stop_requested()) {
        outcome.reason = "cancelled";
        outcome.cause = platform::FetchFailure::Cancelled;
        return outcome;
    }
    const std::string path = (folder.ends_with('/') ? folder : folder + "/") + *name;
    platform::FetchPolicy policy = services.policy;
    if (const auto source = services.foundIn.find(address); source != services.foundIn.end())
        policy.referer = platform::RefererFor(source->second, address);
    try {
        services.http->download(address, path, policy, progress, services.stop);
        outcome.kind = SaveOutcome::Kind::Saved;
        outcome.path = path;
    } catch (const platform::FetchError& e) {
        outcome.reason = e.what();
        outcome.cause = e.cause;
        outcome.status = e.status;
    }
    return outcome;
}

} // namespace

SaveOutcome SaveAddress(const std::string& address, const std::string& folder,
                        const BatchServices& services, const platform::DownloadProgress& progress) {
    return SaveOne(address, core::SaveName(address), folder, services, progress);
}

std::vector<SaveOutcome> SaveBatch(const std::vector<std::string>& addresses,
                                   const std::string& folder, const BatchServices& services) {
    const auto names = BatchNames(addresses);
    std::vector<std::string> hosts;
    for (const auto& address : addresses)
        hosts.push_back(HostOf(address));
    std::vector<SaveOutcome> outcomes(addresses.size());
    Scheduler scheduler(hosts, std::max(1, services.perHost));
    std::atomic<size_t> finished{0};
    auto worker = [&] {
        for (size_t i = scheduler.take(services.stop); i < addresses.size();
             i = scheduler.take(services.stop)) {
            outcomes[i] = SaveOne(addresses[i], names[i], folder, services);
            scheduler.done(i);
            const size_t done = ++finished;
            if (services.progress)
                services.progress(done, addresses.size());
        }
    };
    const size_t threads =
        std::min(addresses.size(), static_cast<size_t>(std::max(1, services.parallel)));
    {
        std::vector<std::jthread> pool;
        for (size_t t = 0; t < threads; ++t)
            pool.emplace_back(worker);
    }
    return outcomes;
}

std::string BatchSummary(const std::vector<SaveOutcome>& outcomes) {
    int saved = 0, failed = 0;
    for (const auto& outcome : outcomes) {
        saved += outcome.kind == SaveOutcome::Kind::Saved;
        failed += outcome.kind == SaveOutcome::Kind::Failed;
    }
    return "已保存 " + std::to_string(saved) + " 个文件，" + std::to_string(failed) + " 个失败";
}

} // namespace pg::save
