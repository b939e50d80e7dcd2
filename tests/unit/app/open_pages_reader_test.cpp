#include "app/open_pages_reader.h"
#include "support/gate.h"
#include "support/owner_queue.h"

#include <gtest/gtest.h>

using namespace pg;

namespace {

// Answers each read with its port as the address; a read for port 1 waits at the gate.
class GatedPages : public platform::BrowserPageSource {
public:
    std::vector<platform::OpenBrowserPage> openPages(const platform::OpenPagesQuery& q) override {
        if (q.devToolsPort == 1)
            gate.wait();
        return {{"http://port" + std::to_string(q.devToolsPort) + "/", true, {}}};
    }
    pg::testing::Gate gate;
};

} // namespace

TEST(OpenPagesReaderTest, onlyTheNewestReadIsAnsweredAndNoneAfterTheEnd) {
    GatedPages source;
    pg::testing::OwnerQueue owner;
    std::vector<std::string> answers;
    auto record = [&](const std::vector<platform::OpenBrowserPage>& pages) {
        answers.push_back(pages.at(0).address);
    };
    auto reader = std::make_unique<app::OpenPagesReader>(source, owner.post());
    reader->read(1, record); // held
    ASSERT_TRUE(source.gate.waitForArrival());
    reader->read(2, record); // not held, and newer: the older answer no longer counts
    ASSERT_TRUE(owner.runUntil([&] { return !answers.empty(); }));
    source.gate.open();
    reader.reset(); // waits for the held read
    owner.runPending();
    EXPECT_EQ(answers, (std::vector<std::string>{"http://port2/"}));
}
