#pragma once

#include "extract/web_view.h"

#include <vector>

namespace pg::testing {

// A browser that loads nothing: it records navigations and answers document reads with the
// snapshot a test gives it, at once or when the test says so.
class FakeWebView : public extract::WebView {
public:
    void navigate(const std::string& address) override { navigations.push_back(address); }
    std::string locationUrl() const override { return location; }
    void loadText(const std::string& html, const std::string& baseUrl) override {
        loadedTexts.push_back({html, baseUrl});
    }
    void readDocument(std::function<void(const extract::PageSnapshot&)> done) override {
        if (answerReadsAtOnce)
            done(snapshot);
        else
            pendingReads.push_back(std::move(done));
    }
    bool lastLoadFailed() const override { return loadFailed; }
    // A scroll ends when the test calls `scrolled`.
    void scrollToEnd(std::function<void()> done) override { scrolled = std::move(done); }
    void stopScrolling() override {
        ++scrollsStopped;
        scrolled = nullptr;
    }

    // Delivers a completed document, as the browser's event would.
    void completeDocument(bool ok = true) {
        if (m_events.documentComplete)
            m_events.documentComplete(ok);
    }
    void answerPendingReads() {
        auto reads = std::move(pendingReads);
        pendingReads.clear();
        for (auto& read : reads)
            read(snapshot);
    }

    std::string location;
    extract::PageSnapshot snapshot;
    bool loadFailed = false;
    bool answerReadsAtOnce = true;
    std::vector<std::string> navigations;
    std::vector<std::pair<std::string, std::string>> loadedTexts;
    std::vector<std::function<void(const extract::PageSnapshot&)>> pendingReads;
    std::function<void()> scrolled; // the scroll under way's end
    int scrollsStopped = 0;
};

} // namespace pg::testing
