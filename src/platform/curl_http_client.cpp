#include "platform/http_client.h"

#include <cstdio>
#include <curl/curl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unistd.h>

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

size_t AppendToString(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* target) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(target)) * size;
}

int ReportProgress(void* target, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    const auto* progress = static_cast<const DownloadProgress*>(target);
    if (*progress)
        (*progress)(received, total);
    return 0;
}

// One request's handle, with every setting the program's requests share.
struct Request {
    CurlHandle handle{curl_easy_init()};
    HeaderList headers;
    char error[CURL_ERROR_SIZE] = {};

    Request(const std::string& url, const FetchPolicy& policy) {
        if (!handle)
            throw FetchError("cannot start a request");
        CURL* h = handle.get();
        headers.reset(
            curl_slist_append(nullptr, (std::string("Accept: ") + kRequestAccept).c_str()));
        curl_slist_append(headers.get(),
                          (std::string("Content-Type: ") + kRequestContentType).c_str());
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(h, CURLOPT_USERAGENT, kRequestUserAgent);
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, ""); // cookies kept across redirects
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, policy.maxRedirects);
        curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, policy.connectTimeoutMs);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, policy.lowSpeedSeconds);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); // requests run on several threads
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR,
                         policy.allowFile ? "http,https,file" : "http,https");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    }

    void perform(const std::string& url) {
        const CURLcode rc = curl_easy_perform(handle.get());
        if (rc != CURLE_OK)
            throw FetchError(url + ": " + (error[0] ? error : curl_easy_strerror(rc)));
    }

    std::string contentType() {
        char* type = nullptr;
        curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_TYPE, &type);
        return type ? type : "";
    }
};

} // namespace

CurlHttpClient::CurlHttpClient() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse CurlHttpClient::get(const std::string& url, const FetchPolicy& policy) {
    Request request(url, policy);
    HttpResponse response;
    curl_easy_setopt(request.handle.get(), CURLOPT_WRITEFUNCTION, AppendToString);
    curl_easy_setopt(request.handle.get(), CURLOPT_WRITEDATA, &response.body);
    request.perform(url);
    response.contentType = request.contentType();
    return response;
}

void CurlHttpClient::download(const std::string& url, const std::string& path,
                              const FetchPolicy& policy, const DownloadProgress& progress) {
    const std::filesystem::path target(path);
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        throw FetchError(path + ": cannot create a file in that folder");
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        std::filesystem::remove(temporary);
        throw FetchError(path + ": cannot write");
    }
    try {
        Request request(url, policy);
        curl_easy_setopt(request.handle.get(), CURLOPT_WRITEFUNCTION, WriteToFile);
        curl_easy_setopt(request.handle.get(), CURLOPT_WRITEDATA, file);
        curl_easy_setopt(request.handle.get(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(request.handle.get(), CURLOPT_XFERINFOFUNCTION, ReportProgress);
        curl_easy_setopt(request.handle.get(), CURLOPT_XFERINFODATA, &progress);
        request.perform(url);
        if (std::fclose(file) != 0) {
            file = nullptr;
            throw FetchError(path + ": cannot write");
        }
        file = nullptr;
        std::error_code ec;
        std::filesystem::permissions(temporary, std::filesystem::perms(0644), ec);
        std::filesystem::rename(temporary, target, ec);
        if (ec)
            throw FetchError(path + ": " + ec.message());
    } catch (...) {
        // Whatever went wrong, no half-written file is left behind.
        if (file)
            std::fclose(file);
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        throw;
    }
}

} // namespace pg::platform
