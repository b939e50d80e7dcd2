/*
 * An HTTP client for tests that looks addresses up in a table filled by serve() and notes each
 * GET. Downloads and probes throw and are not noted.
 */
#pragma once

#include "platform/http_client.h"

#include <map>
#include <mutex>
#include <vector>

namespace pg::testing {

// Answers from a table of addresses; anything else fails as a network error would.
class FakeHttp : public platform::HttpClient {
public:
    // Replaces any earlier answer for the address. It takes no lock, so fill the table before
    // other threads fetch.
    void serve(const std::string& url, std::string body, std::string contentType = "text/css") {
        m_answers[url] = {std::move(body), std::move(contentType)};
    }

protected:
    platform::HttpResponse doGet(const std::string& url, const platform::FetchPolicy& policy,
                                 std::stop_token) override {
        std::lock_guard lock(m_mutex);
        // Noted before the checks, so refused and unanswered addresses show up here too.
        requested.push_back(url);
        // Comes before the lookup: a served file: address still fails unless the policy allows
        // files.
        if (url.starts_with("file:") && !policy.allowFile)
            throw platform::FetchError(url + ": local files are not for this page");
        const auto answer = m_answers.find(url);
        if (answer == m_answers.end())
            throw platform::FetchError(url + ": no answer");
        return answer->second;
    }

    std::optional<std::string> doDownload(const std::string& url, const std::string&,
                                          const platform::FetchPolicy&,
                                          const platform::DownloadProgress&, std::stop_token,
                                          const platform::PlaceDownload&) override {
        throw platform::FetchError(url + ": downloads are not served here");
    }
    platform::ProbeAnswer doProbe(const std::string& url, const platform::FetchPolicy&, size_t,
                                  std::stop_token) override {
        throw platform::FetchError(url + ": probes are not served here");
    }

public:
    // In order of arrival, repeats included; read it once the fetches have ended, as m_mutex
    // guards only the writing.
    std::vector<std::string> requested;

private:
    std::mutex m_mutex;
    std::map<std::string, platform::HttpResponse> m_answers;
};

} // namespace pg::testing
