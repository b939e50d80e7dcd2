/*
 * Probes pictures over HTTP and puts the findings into words for the report and the command line.
 * ProbePicture turns one answer, or its failure, into PictureDetails; ProbePictures runs it on a
 * pool of threads that draw indexes from one shared HostScheduler; ProbeAll gathers the results
 * into a list. services.http must be set whenever there are addresses, and the callback must bear
 * being called from several threads at once.
 */
#include "details/picture_details.h"

#include "core/host_scheduler.h"
#include "platform/url_check.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace pg::details {

namespace {

std::string HostKey(const std::string& address) {
    // Local files all count as one "host": one disk.
    return address.starts_with("file:") ? std::string("file") : platform::UrlHost(address);
}

} // namespace

const char* StatusWord(PictureStatus status) {
    switch (status) {
    case PictureStatus::Ok:
        return "ok";
    case PictureStatus::Missing:
        return "missing";
    case PictureStatus::NotPicture:
        return "not-picture";
    case PictureStatus::Unknown:
        break;
    }
    return "unknown";
}

// Adding 512 before the division rounds to the nearest KB: 1535 bytes give "1 KB" and 1536 give "2
// KB". Megabytes keep one decimal, so 1572864 bytes give "1.5 MB".
std::string ByteSizeText(long long bytes) {
    if (bytes < 0)
        return "—";
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    if (bytes < 1024 * 1024)
        return std::to_string((bytes + 512) / 1024) + " KB";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

std::string DetailsText(const PictureDetails& details) {
    if (details.invalid())
        return "无效";
    const std::string size =
        details.width > 0 ? std::to_string(details.width) + "×" + std::to_string(details.height)
                          : "—";
    // A type without a name comes back as an empty string, not null, so looking at its first
    // character is enough.
    const char* type = PictureTypeName(details.type);
    return size + " · " + ByteSizeText(details.bytes) + " · " + (*type ? type : "—");
}

PictureDetails ProbePicture(platform::HttpClient& http, const std::string& address,
                            const platform::FetchPolicy& policy, std::stop_token stop) {
    PictureDetails details;
    platform::ProbeAnswer answer;
    try {
        answer = http.probe(address, policy, kProbeBytes, stop);
    } catch (const platform::FetchError& e) {
        // Only these two causes prove the picture missing; after any other the status stays
        // Unknown, which ChoosePictures does not filter out.
        if (e.cause == platform::FetchFailure::HttpStatus ||
            e.cause == platform::FetchFailure::NoConnection)
            details.status = PictureStatus::Missing;
        return details; // a timeout or a stop tells nothing about the picture
    }
    const PictureHeader header = ReadPictureHeader(answer.head);
    details.status =
        header.type == PictureType::None ? PictureStatus::NotPicture : PictureStatus::Ok;
    details.type = header.type;
    details.width = header.width;
    details.height = header.height;
    details.bytes = answer.totalBytes;
    // Covers the probed beginning only, which is why the duplicate filter compares the total size
    // along with it.
    details.headDigest = platform::DigestOf(answer.head);
    return details;
}

void ProbePictures(const std::vector<std::string>& addresses, const ProbeServices& services,
                   const std::function<void(size_t index, const PictureDetails&)>& each) {
    std::vector<std::string> hosts;
    hosts.reserve(addresses.size());
    for (const auto& address : addresses)
        hosts.push_back(HostKey(address));
    core::HostScheduler scheduler(hosts, std::max(1, services.perHost));
    auto worker = [&] {
        // An index at or past the list's size ends the worker.
        for (size_t i = scheduler.take(services.stop); i < addresses.size();
             i = scheduler.take(services.stop)) {
            PictureDetails details;
            if (!services.stop.stop_requested()) {
                const auto source = services.foundIn.find(addresses[i]);
                const platform::FetchPolicy policy =
                    source != services.foundIn.end()
                        ? services.policy.madeFor(source->second, addresses[i])
                        : services.policy;
                details = ProbePicture(*services.http, addresses[i], policy, services.stop);
            }
            // Called for every index taken, even one that a stop kept from being probed, so that
            // the scheduler's count of what is under way stays right.
            scheduler.done(i);
            if (!services.stop.stop_requested())
                each(i, details);
        }
    };
    // At least one thread and no more than there are addresses: 3 addresses with parallel at 12
    // start 3 threads, an empty list none.
    const size_t threads =
        std::min(addresses.size(), static_cast<size_t>(std::max(1, services.parallel)));
    // Declared after everything the workers use by reference, so it is destroyed first; its
    // destructor joins the threads, which is what makes this function block. The workers watch
    // services.stop, not the threads' own stop tokens, so leaving the scope does not cut probes
    // short.
    std::vector<std::jthread> pool;
    for (size_t t = 0; t < threads; ++t)
        pool.emplace_back(worker);
}

std::vector<PictureDetails> ProbeAll(const std::vector<std::string>& addresses,
                                     const ProbeServices& services) {
    // Entries start as Unknown, and those a stop kept from being reported stay so.
    std::vector<PictureDetails> all(addresses.size());
    // Each index is written by one thread only, and read after they are all joined.
    ProbePictures(addresses, services, [&](size_t i, const PictureDetails& d) { all[i] = d; });
    return all;
}

// The four tabs are written whatever is known, so the columns never shift. Bytes have a test of
// their own because 0 is a known size there, while a width or height of 0 means unknown.
std::string DetailsFields(const PictureDetails& d) {
    const auto known = [](long long value) { return value > 0 ? std::to_string(value) : ""; };
    return std::string(StatusWord(d.status)) + '\t' + known(d.width) + '\t' + known(d.height) +
           '\t' + (d.bytes >= 0 ? std::to_string(d.bytes) : "") + '\t' + PictureTypeWord(d.type);
}

} // namespace pg::details
