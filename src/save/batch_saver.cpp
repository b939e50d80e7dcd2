#include "save/batch_saver.h"

#include "core/host_scheduler.h"
#include "core/save_name.h"
#include "platform/file_io.h"
#include "platform/file_origin.h"
#include "platform/folder_contents.h"
#include "platform/url_check.h"
#include "save/saving_rules.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace pg::save {

namespace {

std::string SavePathIn(const std::string& folder, const std::string& address) {
    const auto name = core::SaveName(address);
    return name ? platform::PathInFolder(folder, *name) : std::string();
}

// Lets the items of a batch compare their bytes with the folder one after another in list
// order, while their downloads run side by side: which of two equal downloads is written, and
// under which name, is then what saving them one by one gives.
class InTurn {
public:
    explicit InTurn(size_t count) : m_finished(count, false) {}

    // Waits until every item before `index` is finished; throws a cancelled FetchError when
    // `stop` comes first.
    void wait(size_t index, std::stop_token stop) {
        std::unique_lock lock(m_mutex);
        if (!m_turn.wait(lock, stop, [&] { return m_next >= index; }))
            throw platform::FetchError("cancelled", platform::FetchFailure::Cancelled);
    }

    void finish(size_t index) {
        std::lock_guard lock(m_mutex);
        m_finished[index] = true;
        while (m_next < m_finished.size() && m_finished[m_next])
            ++m_next;
        m_turn.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable_any m_turn;
    std::vector<bool> m_finished;
    size_t m_next = 0;
};

SaveOutcome SaveOne(const std::string& address, const std::optional<std::string>& name,
                    const std::string& folder, platform::FolderContents& contents,
                    const BatchServices& services, const std::function<void()>& waitTurn = {},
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
    const std::string path = platform::PathInFolder(folder, *name);
    const auto source = services.foundIn.find(address);
    const platform::FetchPolicy policy = source != services.foundIn.end()
                                             ? services.policy.madeFor(source->second, address)
                                             : services.policy;
    try {
        std::optional<std::string> same;
        bool otherKind = false;
        // In list order, each download takes the file that holds its bytes already or the
        // first free name.
        const auto place = [&](platform::AtomicFile& file,
                               const platform::DownloadedBody& body) -> std::optional<std::string> {
            if (waitTurn)
                waitTurn();
            if (!HoldsKind(services.kind, body.head)) {
                otherKind = true;
                return std::nullopt; // the file goes unkept
            }
            platform::MarkOrigin(
                file.stream(),
                {address, source != services.foundIn.end() ? source->second : std::string()});
            platform::Placement placement =
                platform::PutInFolder(file, body, contents, *name, services.keptElsewhere);
            if (placement.kind == platform::Placement::Kind::Same) {
                same = std::move(placement.path);
                return std::nullopt;
            }
            return std::move(placement.path);
        };
        if (auto put =
                services.http->download(address, path, policy, progress, services.stop, place)) {
            outcome.kind = SaveOutcome::Kind::Saved;
            outcome.path = std::move(*put);
        } else if (otherKind) {
            outcome.kind = SaveOutcome::Kind::Skipped;
            outcome.reason = NotOfKindReason(services.kind);
        } else {
            outcome.kind = SaveOutcome::Kind::Same;
            outcome.path = same.value_or(path);
        }
    } catch (const platform::FetchError& e) {
        outcome.reason = e.what();
        outcome.cause = e.cause;
        outcome.status = e.status;
    } catch (const std::runtime_error& e) { // no free name left in the folder
        outcome.reason = e.what();
        outcome.cause = platform::FetchFailure::CannotWrite;
    }
    return outcome;
}

} // namespace

SaveOutcome SaveAddress(const std::string& address, const std::string& folder,
                        const BatchServices& services, const platform::DownloadProgress& progress) {
    platform::FolderContents contents(folder);
    SaveOutcome outcome =
        SaveOne(address, core::SaveName(address), folder, contents, services, {}, progress);
    // A click save whose own file already holds these bytes saved what was asked for.
    if (outcome.kind == SaveOutcome::Kind::Same &&
        std::filesystem::path(outcome.path).lexically_normal() ==
            std::filesystem::path(SavePathIn(folder, address)).lexically_normal())
        outcome.kind = SaveOutcome::Kind::Saved;
    return outcome;
}

std::vector<SaveOutcome> SaveBatch(const std::vector<std::string>& addresses,
                                   const std::string& folder, const BatchServices& services) {
    return SaveBatch(addresses, BatchNames(addresses), folder, services);
}

std::vector<SaveOutcome> SaveBatch(const std::vector<std::string>& addresses,
                                   const std::vector<std::optional<std::string>>& names,
                                   const std::string& folder, const BatchServices& services) {
    if (names.size() != addresses.size())
        throw std::invalid_argument("SaveBatch: one name for each address");
    // Turns are kept per server: its scheme, host and port.
    std::vector<std::string> hosts;
    for (const auto& address : addresses)
        hosts.push_back(platform::UrlOrigin(address));
    std::vector<SaveOutcome> outcomes(addresses.size());
    core::HostScheduler scheduler(hosts, std::max(1, services.perHost));
    std::atomic<size_t> finished{0};
    platform::FolderContents contents(folder);
    InTurn turns(addresses.size());
    auto worker = [&] {
        for (size_t i = scheduler.take(services.stop); i < addresses.size();
             i = scheduler.take(services.stop)) {
            outcomes[i] = SaveOne(addresses[i], names[i], folder, contents, services,
                                  [&] { turns.wait(i, services.stop); });
            turns.finish(i);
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

std::string BatchSummary(const std::vector<SaveOutcome>& outcomes, size_t notChosen) {
    int saved = 0, already = 0, failed = 0;
    for (const auto& outcome : outcomes) {
        saved += outcome.kind == SaveOutcome::Kind::Saved;
        already += outcome.kind == SaveOutcome::Kind::Same;
        failed += outcome.kind == SaveOutcome::Kind::Failed;
    }
    std::string summary = "已保存 " + std::to_string(saved) + " 个文件";
    if (already > 0)
        summary += "，" + std::to_string(already) + " 个已存在";
    summary += "，" + std::to_string(failed) + " 个失败";
    if (notChosen > 0)
        summary += "，" + std::to_string(notChosen) + " 个未选";
    return summary;
}

} // namespace pg::save
