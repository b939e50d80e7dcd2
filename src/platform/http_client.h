#pragma once

// HTTP GET and file download. Every request has a connect timeout and a low-speed timeout,
// follows at most 10 redirects and treats HTTP status 400 or above as a failure, so no
// request can hang the program.

#include <functional>
#include <stdexcept>
#include <string>

namespace pg::platform {

class FetchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FetchPolicy {
    // Local files may be read only on behalf of a page that is itself a local file.
    bool allowFile = false;
    long connectTimeoutMs = 10000;
    // A transfer slower than one byte a second for this long is given up.
    long lowSpeedSeconds = 20;
    long maxRedirects = 10;
};

struct HttpResponse {
    std::string body;
    std::string contentType;
};

// Bytes received so far and the expected total (0 when unknown).
using DownloadProgress = std::function<void(long long received, long long total)>;

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // The body of the answer to a GET; throws FetchError. Safe to call from several threads.
    virtual HttpResponse get(const std::string& url, const FetchPolicy& policy) = 0;
    // Writes the resource to `path`: into a temporary file in the same folder, renamed into
    // place only when complete, so a failure leaves no file and keeps an older one. Throws
    // FetchError.
    virtual void download(const std::string& url, const std::string& path,
                          const FetchPolicy& policy, const DownloadProgress& progress = {}) = 0;
};

// The request headers every GET sends.
inline constexpr const char* kRequestAccept = "text/html, */*";
inline constexpr const char* kRequestUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
inline constexpr const char* kRequestContentType = "text/html";

class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();
    HttpResponse get(const std::string& url, const FetchPolicy& policy) override;
    void download(const std::string& url, const std::string& path, const FetchPolicy& policy,
                  const DownloadProgress& progress = {}) override;
};

} // namespace pg::platform
