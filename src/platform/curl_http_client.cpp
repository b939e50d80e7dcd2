#include "platform/atomic_file.h"
#include "platform/http_client.h"
#include "platform/url_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <sys/socket.h>

namespace pg::platform {

namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// Where a GET's body goes: a string that may grow up to a limit.
struct TextSink {
    std::string* body;
    long long limit;
    CURL* handle = nullptr; // for the length the answer announces
    bool tooLarge = false;
};

size_t AppendToText(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<TextSink*>(target);
    const size_t bytes = size * count;
    if (static_cast<long long>(sink->body->size() + bytes) > sink->limit) {
        sink->tooLarge = true;
        return 0; // libcurl ends the transfer
    }
    // A body of the length announced, no more than the limit, is one block from the start:
    // large ones do not grow by doubling, leaving their earlier blocks behind.
    curl_off_t announced = -1;
    if (sink->body->empty() && sink->handle &&
        curl_easy_getinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) ==
            CURLE_OK &&
        announced > 0)
        sink->body->reserve(static_cast<size_t>(std::min<long long>(announced, sink->limit)));
    sink->body->append(data, bytes);
    return bytes;
}

// Where a download's body goes: a file that may grow up to a limit, counted as written, after
// the body was decoded.
struct FileSink {
    std::FILE* file;
    long long limit;
    long long written = 0;
    bool tooLarge = false;
    DigestStream digest;
    std::string head; // the first bytes, which tell what the file is
};

size_t WriteToFile(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<FileSink*>(target);
    const size_t bytes = size * count;
    if (sink->written + static_cast<long long>(bytes) > sink->limit) {
        sink->tooLarge = true;
        return 0; // libcurl ends the transfer
    }
    sink->written += static_cast<long long>(bytes);
    sink->digest.update({data, bytes});
    if (sink->head.size() < DownloadedBody::kHeadBytes)
        sink->head.append(data, std::min(bytes, DownloadedBody::kHeadBytes - sink->head.size()));
    return std::fwrite(data, 1, bytes, sink->file);
}

// Where a probe's body goes: the first bytes only; the transfer ends once they are in.
struct HeadSink {
    std::string* head;
    size_t limit;
    bool full = false;
};

size_t AppendToHead(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<HeadSink*>(target);
    const size_t bytes = size * count;
    const size_t room = sink->limit - sink->head->size();
    sink->head->append(data, std::min(bytes, room));
    if (bytes >= room) {
        sink->full = true;
        return 0; // enough: libcurl ends the transfer
    }
    return bytes;
}

// The whole size a ranged answer names ("Content-Range: bytes 0-65535/1234567"); the last
// answer's, as redirects pass by.
size_t ReadContentRange(char* data, size_t size, size_t count, void* target) {
    auto* total = static_cast<long long*>(target);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/"))
        *total = -1;
    constexpr std::string_view kName = "content-range:";
    if (line.size() > kName.size()) {
        std::string name(line.substr(0, kName.size()));
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == kName) {
            const size_t slash = line.rfind('/');
            if (slash != std::string_view::npos) {
                const std::string digits(line.substr(slash + 1));
                char* end = nullptr;
                const long long value = std::strtoll(digits.c_str(), &end, 10);
                if (end != digits.c_str() && value >= 0)
                    *total = value;
            }
        }
    }
    return size * count;
}

// Opens each connection's socket, unless it would reach this machine's own servers for a page
// that may not: checked on the address connected to, so neither a name that resolves to the
// loopback nor a redirect gets past it.
struct SocketGuard {
    bool allowLoopback = true;
    bool refused = false;
};

curl_socket_t OpenSocket(void* target, curlsocktype, curl_sockaddr* address) {
    auto* guard = static_cast<SocketGuard*>(target);
    if (!guard->allowLoopback && IsLoopbackAddress(&address->addr)) {
        guard->refused = true;
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

struct ProgressTarget {
    const DownloadProgress* progress = nullptr;
    std::stop_token stop;
};

// libcurl calls this often while data flows and about once a second while it does not, so a
// stop is seen within a second or so.
int OnProgress(void* target, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    const auto* t = static_cast<const ProgressTarget*>(target);
    if (t->stop.stop_requested())
        return 1;
    if (t->progress && *t->progress)
        (*t->progress)(received, total);
    return 0;
}

FetchFailure CauseOf(CURLcode rc) {
    switch (rc) {
    case CURLE_HTTP_RETURNED_ERROR:
        return FetchFailure::HttpStatus;
    case CURLE_OPERATION_TIMEDOUT:
        return FetchFailure::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
        return FetchFailure::NoConnection;
    case CURLE_WRITE_ERROR:
        return FetchFailure::CannotWrite;
    default:
        return FetchFailure::Other;
    }
}

// One request's handle, with every setting the program's requests share.
struct Request {
    CurlHandle handle{curl_easy_init()};
    HeaderList headers;
    ProgressTarget progress;
    SocketGuard socketGuard;
    long long bodyLimit = 0;
    const bool* bodyOverLimit = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    Request(const std::string& url, const FetchPolicy& policy, const RequestIdentity& identity,
            const CookieJar& cookies, std::stop_token stop) {
        if (!handle)
            throw FetchError("cannot start a request");
        CURL* h = handle.get();
        headers.reset(curl_slist_append(
            nullptr, (std::string("Accept: ") + AcceptHeaderFor(policy.kind)).c_str()));
        curl_slist_append(headers.get(), ("Accept-Language: " + identity.acceptLanguage).c_str());
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(h, CURLOPT_USERAGENT, identity.userAgent.c_str());
        if (!policy.referer.empty())
            curl_easy_setopt(h, CURLOPT_REFERER, policy.referer.c_str());
        // The browser's cookies for the host go with the request; those its answers set are
        // kept for its redirects only.
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
        for (const Cookie& cookie : cookies.cookiesFor(UrlHost(url))) {
            if (GoesWithFetch(cookie, policy.document, url))
                curl_easy_setopt(h, CURLOPT_COOKIELIST, NetscapeLine(cookie).c_str());
        }
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, policy.maxRedirects);
        curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, policy.connectTimeoutMs);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, policy.lowSpeedSeconds);
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, policy.deadlineMs);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); // requests run on several threads
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR,
                         policy.allowFile ? "http,https,file" : "http,https");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
        // Bodies come as the server sends them, compressed or not; they are kept decoded.
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
        socketGuard.allowLoopback = policy.allowLoopback;
        curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
        curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, &socketGuard);
        progress.stop = std::move(stop);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &progress);
    }

    // The body goes to `write`, handed `sink`; a body announced or grown past `limit` bytes
    // (the sink sets `*overLimit`) fails the request as too large.
    void sendBodyTo(curl_write_callback write, void* sink, long long limit, const bool* overLimit) {
        curl_easy_setopt(handle.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
        curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, write);
        curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, sink);
        bodyLimit = limit;
        bodyOverLimit = overLimit;
    }

    void perform(const std::string& url) {
        const CURLcode rc = curl_easy_perform(handle.get());
        if (rc == CURLE_FILESIZE_EXCEEDED || (rc != CURLE_OK && bodyOverLimit && *bodyOverLimit))
            throw FetchError(url + ": larger than " + std::to_string(bodyLimit) + " bytes",
                             FetchFailure::TooLarge);
        if (rc == CURLE_ABORTED_BY_CALLBACK)
            throw FetchError(url + ": cancelled", FetchFailure::Cancelled);
        if (socketGuard.refused)
            throw FetchError(url + ": refused, as it leads to this machine's own server",
                             FetchFailure::NoConnection);
        long status = 0;
        curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
        if (rc != CURLE_OK) {
            FetchError failure(url + ": " + (error[0] ? error : curl_easy_strerror(rc)),
                               CauseOf(rc), status);
            // libcurl reads Retry-After in seconds or as a date; 0 when there was none.
            curl_off_t retryAfter = 0;
            if (IsBusyStatus(status) &&
                curl_easy_getinfo(handle.get(), CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK &&
                retryAfter > 0)
                failure.retryAfter = std::chrono::seconds(retryAfter);
            throw failure;
        }
        // Followed redirects end at an answer; one still a redirect named nowhere to go.
        if (status >= 300 && status < 400)
            throw FetchError(url + ": a redirect (" + std::to_string(status) +
                             ") without a destination");
    }

    std::string contentType() {
        char* type = nullptr;
        curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_TYPE, &type);
        return type ? type : "";
    }
};

} // namespace

const char* AcceptHeaderFor(FetchKind kind) {
    switch (kind) {
    case FetchKind::Document:
        return "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,"
               "image/apng,*/*;q=0.8";
    case FetchKind::StyleSheet:
        return "text/css,*/*;q=0.1";
    case FetchKind::Picture:
        return "image/avif,image/webp,image/apng,image/svg+xml,image/*,*/*;q=0.8";
    case FetchKind::Any:
        break;
    }
    return "*/*";
}

CurlHttpClient::CurlHttpClient(RequestIdentity identity) : m_identity(std::move(identity)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

template <class Attempt>
auto CurlHttpClient::withRetries(const std::string& url, std::stop_token stop, Attempt attempt) {
    const std::string host = UrlHost(url);
    for (int retry = 0;; ++retry) {
        if (!m_busy.waitFor(host, stop))
            throw FetchError(url + ": cancelled", FetchFailure::Cancelled);
        try {
            return attempt();
        } catch (const FetchError& e) {
            if (e.cause != FetchFailure::HttpStatus || !IsBusyStatus(e.status) ||
                retry >= BusyHosts::kMaxRetries)
                throw;
            m_busy.hold(host, BusyHosts::WaitBefore(retry + 1, e.retryAfter));
        }
    }
}

HttpResponse CurlHttpClient::doGet(const std::string& url, const FetchPolicy& policy,
                                   std::stop_token stop) {
    return withRetries(url, stop, [&] {
        Request request(url, policy, m_identity, m_cookies, stop);
        HttpResponse response;
        TextSink sink{&response.body, policy.maxTextBytes, request.handle.get()};
        request.sendBodyTo(AppendToText, &sink, policy.maxTextBytes, &sink.tooLarge);
        request.perform(url);
        response.contentType = request.contentType();
        // The body grew by doubling; a page's harvest keeps many, so each keeps only its size.
        if (response.body.capacity() - response.body.size() > response.body.size() / 8)
            response.body.shrink_to_fit();
        return response;
    });
}

std::optional<std::string>
CurlHttpClient::doDownload(const std::string& url, const std::string& path,
                           const FetchPolicy& policy, const DownloadProgress& progress,
                           std::stop_token stop, const PlaceDownload& place) {
    std::unique_ptr<AtomicFile> file;
    const DownloadedBody body = withRetries(url, stop, [&] {
        try {
            file = std::make_unique<AtomicFile>(path); // each try writes a file of its own
        } catch (const std::runtime_error& e) {
            throw FetchError(e.what(), FetchFailure::CannotWrite);
        }
        Request request(url, policy, m_identity, m_cookies, stop);
        request.progress.progress = &progress;
        FileSink sink{file->stream(), policy.maxSaveBytes, 0, false, {}, {}};
        request.sendBodyTo(WriteToFile, &sink, policy.maxSaveBytes, &sink.tooLarge);
        request.perform(url);
        return DownloadedBody{sink.written, sink.digest.digest(), std::move(sink.head)};
    });
    if (place)
        return place(*file, body); // a file not put in place goes with `file`
    switch (file->commitAsNew(path)) {
    case AtomicFile::Commit::Done:
        return path;
    case AtomicFile::Commit::Taken:
        throw FetchError(path + ": a file of that name is there already",
                         FetchFailure::CannotWrite);
    case AtomicFile::Commit::Failed:
        break;
    }
    throw FetchError(path + ": cannot write", FetchFailure::CannotWrite);
}

ProbeAnswer CurlHttpClient::doProbe(const std::string& url, const FetchPolicy& policy,
                                    size_t maxBytes, std::stop_token stop) {
    return withRetries(url, stop, [&] { return probeOnce(url, policy, maxBytes, stop); });
}

ProbeAnswer CurlHttpClient::probeOnce(const std::string& url, const FetchPolicy& policy,
                                      size_t maxBytes, std::stop_token stop) {
    Request request(url, policy, m_identity, m_cookies, std::move(stop));
    ProbeAnswer answer;
    HeadSink sink{&answer.head, maxBytes};
    CURL* h = request.handle.get();
    const std::string range = "0-" + std::to_string(maxBytes == 0 ? 0 : maxBytes - 1);
    curl_easy_setopt(h, CURLOPT_RANGE, range.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendToHead);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    long long rangeTotal = -1;
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, ReadContentRange);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &rangeTotal);
    // Unencoded, so a cut answer's announced length is the resource's size.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, nullptr);
    try {
        request.perform(url);
    } catch (const FetchError& e) {
        if (!(sink.full && e.cause == FetchFailure::CannotWrite))
            throw; // ended by the sink once it had enough: that is no failure
    }
    answer.contentType = request.contentType();
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // Fewer bytes than asked for from the start: that was all of it.
    if (!sink.full)
        answer.totalBytes = static_cast<long long>(answer.head.size());
    else if (status == 206)
        answer.totalBytes = rangeTotal;
    else if (length >= 0)
        answer.totalBytes = length; // a whole answer cut short: its announced length
    return answer;
}

} // namespace pg::platform
