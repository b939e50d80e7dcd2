#pragma once

// HTTP GET and file download. Every request has a connect timeout, a low-speed timeout and
// an overall deadline, follows at most 10 redirects, treats HTTP status 400 or above (and a
// redirect that names no destination) as a failure and ends soon after its stop token is
// triggered, so no request can hang the program.

#include "platform/atomic_file.h"
#include "platform/busy_hosts.h"
#include "platform/content_digest.h"
#include "platform/cookie_jar.h"
#include "platform/folder_contents.h"
#include "platform/url_check.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>

namespace pg::platform {

// Why a fetch failed, as far as a user needs to know.
enum class FetchFailure {
    Other,
    HttpStatus,   // the server answered with an error status (see FetchError::status)
    TimedOut,     // no answer, or not all of it, in time
    NoConnection, // the server could not be reached (name, connection, refused here)
    TooLarge,     // over the size limit
    CannotWrite,  // the file could not be written
    Cancelled,
};

class FetchError : public std::runtime_error {
public:
    explicit FetchError(const std::string& what, FetchFailure cause = FetchFailure::Other,
                        long status = 0)
        : std::runtime_error(what), cause(cause), status(status) {}
    FetchFailure cause;
    long status; // the HTTP status, for HttpStatus
    // The seconds a busy server's Retry-After asked for; nothing when it asked for none.
    std::optional<std::chrono::seconds> retryAfter;
};

// How far fetches made for a page may reach beyond the web: local files only for a page that
// is itself a local file, and this machine's own servers (its loopback addresses) only for a
// page on this machine, as browsers keep public pages from reaching local servers.
struct PageReach {
    bool localFiles = false;
    bool loopback = false;
};

// What a request fetches, for the Accept header a browser sends for such a thing.
enum class FetchKind { Any, Document, StyleSheet, Picture };

struct FetchPolicy {
    // Local files may be read only on behalf of a page that is itself a local file.
    bool allowFile = false;
    // Whether a connection may go to this machine's loopback (127.0.0.0/8, ::1, and 0.0.0.0,
    // which reaches it too), redirects included.
    bool allowLoopback = true;
    long connectTimeoutMs = 10000;
    // A transfer slower than one byte a second for this long is given up.
    long lowSpeedSeconds = 20;
    // The whole request, redirects included, must be over within this time. Two minutes lets a
    // large picture come in over a slow line, yet a drip-feeding server cannot keep a
    // request alive for ever.
    long deadlineMs = 120000;
    // A text fetched to be scanned (a style sheet, a frame) larger than this is given up:
    // real ones are well under a megabyte, and the scanners hold it in memory.
    long long maxTextBytes = 32LL * 1024 * 1024;
    // A downloaded file larger than this, counted after decoding, is given up, and one whose
    // announced length is larger is refused before anything is written.
    long long maxSaveBytes = kDefaultMaxSaveBytes;
    long maxRedirects = 10;
    FetchKind kind = FetchKind::Any;
    std::string referer; // sent when not empty
    // The document the fetch is made for, whose site decides which SameSite cookies go with
    // it; empty for none.
    std::string document;

    static constexpr long long kDefaultMaxSaveBytes = 512LL * 1024 * 1024;

    // The policy for a fetch of `to` made for the document at `from`, as a browser would make
    // it: the Referer it sends, and the cookies of `to` that may cross from `from`'s site.
    FetchPolicy madeFor(const std::string& from, const std::string& to) const {
        FetchPolicy policy = *this;
        policy.referer = RefererFor(from, to);
        policy.document = from;
        return policy;
    }

    // The policy for fetches on behalf of a page that reaches as far as `reach`.
    FetchPolicy limitedTo(PageReach reach) const {
        FetchPolicy policy = *this;
        policy.allowFile = reach.localFiles;
        policy.allowLoopback = reach.loopback;
        return policy;
    }
};

struct HttpResponse {
    std::string body;
    std::string contentType;
};

// Bytes received so far and the expected total (0 when unknown).
using DownloadProgress = std::function<void(long long received, long long total)>;

// Puts a complete download, written into `file` and not yet in place, where it belongs:
// returns the path it was put at, or nothing to drop it, leaving the folder as it was.
using PlaceDownload =
    std::function<std::optional<std::string>(AtomicFile& file, const DownloadedBody& body)>;

// The beginning of a resource, and what the answer tells of the whole.
struct ProbeAnswer {
    std::string head;          // the first bytes, at most as many as were asked for
    long long totalBytes = -1; // the whole resource's size; -1 when the answer does not tell
    std::string contentType;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;

    // The body of the answer to a GET, at most policy.maxTextBytes long; throws FetchError.
    // Safe to call from several threads.
    HttpResponse get(const std::string& url, const FetchPolicy& policy, std::stop_token stop = {}) {
        return doGet(url, policy, stop);
    }
    // Writes the resource into a temporary file in the folder of `path`, then puts it at `path`
    // only when complete and only where no file is yet; `place`, when given, puts it instead
    // (see PlaceDownload). A failure leaves no file. The path the file was put at, or nothing
    // when `place` dropped it; throws FetchError, also for a path that is taken.
    std::optional<std::string> download(const std::string& url, const std::string& path,
                                        const FetchPolicy& policy,
                                        const DownloadProgress& progress = {},
                                        std::stop_token stop = {},
                                        const PlaceDownload& place = {}) {
        return doDownload(url, path, policy, progress, stop, place);
    }
    // The first `maxBytes` of a resource, asked for with a Range request; a server that sends
    // the whole of it is read only that far. Throws FetchError, as get does.
    ProbeAnswer probe(const std::string& url, const FetchPolicy& policy, size_t maxBytes,
                      std::stop_token stop = {}) {
        return doProbe(url, policy, maxBytes, stop);
    }

protected:
    virtual HttpResponse doGet(const std::string& url, const FetchPolicy& policy,
                               std::stop_token stop) = 0;
    virtual std::optional<std::string> doDownload(const std::string& url, const std::string& path,
                                                  const FetchPolicy& policy,
                                                  const DownloadProgress& progress,
                                                  std::stop_token stop,
                                                  const PlaceDownload& place) = 0;
    virtual ProbeAnswer doProbe(const std::string& url, const FetchPolicy& policy, size_t maxBytes,
                                std::stop_token stop) = 0;
};

// Who a request says it comes from. The program speaks as its embedded browser does (the
// browser library hands over the browser's own agent string), so a site answers it as it
// answers the page on screen; a client made without one names the program.
struct RequestIdentity {
    std::string userAgent = "Mozilla/5.0 (X11; Linux x86_64) PageGleaner/1.3";
    std::string acceptLanguage = "zh-CN,zh;q=0.9";
};

// The Accept header a browser sends for a kind of fetch.
const char* AcceptHeaderFor(FetchKind kind);

class CurlHttpClient : public HttpClient {
public:
    explicit CurlHttpClient(RequestIdentity identity = {});
    const RequestIdentity& identity() const { return m_identity; }
    // The cookies every request carries.
    CookieJar& cookies() { return m_cookies; }

protected:
    HttpResponse doGet(const std::string& url, const FetchPolicy& policy,
                       std::stop_token stop) override;
    std::optional<std::string> doDownload(const std::string& url, const std::string& path,
                                          const FetchPolicy& policy,
                                          const DownloadProgress& progress, std::stop_token stop,
                                          const PlaceDownload& place) override;
    ProbeAnswer doProbe(const std::string& url, const FetchPolicy& policy, size_t maxBytes,
                        std::stop_token stop) override;

private:
    // Runs `attempt` (one request), again after a wait while the server answers busy; throws
    // the last answer's FetchError.
    template <class Attempt>
    auto withRetries(const std::string& url, std::stop_token stop, Attempt attempt);
    ProbeAnswer probeOnce(const std::string& url, const FetchPolicy& policy, size_t maxBytes,
                          std::stop_token stop);

    RequestIdentity m_identity;
    CookieJar m_cookies;
    BusyHosts m_busy;
};

} // namespace pg::platform
