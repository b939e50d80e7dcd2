// The Redis connection against a real redis-server: addresses, passwords, errors, and a server
// lost and back again.

#include "platform/redis_client.h"
#include "support/redis_server.h"

#include <gtest/gtest.h>
#include <thread>

using pg::platform::ParseRedisAddress;
using pg::platform::RedisAddressError;
using pg::platform::RedisClient;
using pg::platform::RedisError;

namespace {

pg::platform::RedisAddress AddressOf(const pg::testing::RedisServer& server) {
    return ParseRedisAddress(server.url());
}

} // namespace

TEST(RedisAddressTest, readsEachPartAndRefusesWhatIsNoAddress) {
    const auto full = ParseRedisAddress("redis://:s3cret@cache.example:6380/2");
    EXPECT_EQ(full.host, "cache.example");
    EXPECT_EQ(full.port, 6380);
    EXPECT_EQ(full.db, 2);
    EXPECT_EQ(full.password, "s3cret");
    EXPECT_EQ(full.shown(), "redis://cache.example:6380");

    const auto bare = ParseRedisAddress("redis://10.0.0.5");
    EXPECT_EQ(bare.port, 6379);
    EXPECT_EQ(bare.db, 0);
    EXPECT_FALSE(bare.password);
    EXPECT_EQ(ParseRedisAddress("redis://[::1]:7000").shown(), "redis://[::1]:7000");
    EXPECT_EQ(ParseRedisAddress("redis://h", std::string("fromenv")).password, "fromenv");
    EXPECT_EQ(ParseRedisAddress("redis://:given@h", std::string("fromenv")).password, "given");

    for (const char* bad : {"http://h", "redis://", "redis://h:0", "redis://h:70000",
                            "redis://h:port", "redis://h/db", "redis://s3cret@h", "redis://[::1"}) {
        SCOPED_TRACE(bad);
        try {
            ParseRedisAddress(bad);
            ADD_FAILURE() << "taken";
        } catch (const RedisAddressError& error) {
            // A password written wrongly is never repeated.
            EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos);
        }
    }
}

TEST(RedisClientTest, aServerThatIsNotThereIsAConnectionFaultNamingIt) {
    pg::platform::RedisAddress address;
    address.host = "127.0.0.1";
    address.port = pg::testing::FreeLoopbackPort();
    try {
        RedisClient client(address);
        FAIL() << "connected";
    } catch (const RedisError& error) {
        EXPECT_TRUE(error.connection);
        EXPECT_EQ(std::string(error.what()),
                  "cannot reach the queue at redis://127.0.0.1:" + std::to_string(address.port) +
                      ": connection refused");
    }
}

TEST(RedisClientTest, runsCommandsAndScriptsAndLogsInWithThePassword) {
    pg::testing::RedisServer server({"--requirepass", "s3cret"});
    auto address = AddressOf(server);
    try {
        RedisClient client(address);
        FAIL() << "no password, yet connected";
    } catch (const RedisError&) {
    }
    address.password = "wrong";
    try {
        RedisClient client(address);
        FAIL() << "a wrong password, yet connected";
    } catch (const RedisError& error) {
        EXPECT_FALSE(error.connection);
        EXPECT_EQ(std::string(error.what()).find("wrong"), std::string::npos) << error.what();
    }
    address.password = "s3cret";
    address.db = 3;
    RedisClient client(address);
    client.run({"SET", "k", std::string("a\0b", 3)});
    EXPECT_EQ(client.run({"GET", "k"}).text, std::string("a\0b", 3));
    EXPECT_TRUE(client.run({"GET", "missing"}).isNil());
    const auto list = client.runScript("return {1, 'two', {3}}", {}, {});
    ASSERT_EQ(list.list.size(), 3u);
    EXPECT_EQ(list.list[0].integer, 1);
    EXPECT_EQ(list.list[1].text, "two");
    EXPECT_EQ(list.list[2].list[0].integer, 3);
    EXPECT_EQ(client.runScript("return ARGV[1] .. KEYS[1]", {"k"}, {"v"}).text, "vk");
    try {
        client.run({"NOSUCHCOMMAND"});
        FAIL();
    } catch (const RedisError& error) {
        EXPECT_FALSE(error.connection);
    }
    // The database chosen is the one written to.
    address.db = 0;
    RedisClient other(address);
    EXPECT_TRUE(other.run({"GET", "k"}).isNil());
}

TEST(RedisClientTest, aServerStartedAgainIsReachedAgainAndForgottenScriptsLoaded) {
    pg::testing::RedisServer server;
    RedisClient client(AddressOf(server));
    EXPECT_EQ(client.runScript("return 7", {}, {}).integer, 7);
    server.stop();
    std::thread restart([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        server.start();
    });
    // Waits for the server to come back, then loads the script it forgot.
    EXPECT_EQ(client.runScript("return 7", {}, {}).integer, 7);
    restart.join();
}

TEST(RedisClientTest, aServerGoneForGoodFailsAfterTheRetries) {
    pg::testing::RedisServer server;
    pg::platform::RedisTimeouts timeouts;
    timeouts.reconnectFor = std::chrono::milliseconds(500);
    RedisClient client(AddressOf(server), timeouts);
    server.stop();
    try {
        client.run({"PING"});
        FAIL();
    } catch (const RedisError& error) {
        EXPECT_TRUE(error.connection);
        EXPECT_NE(std::string(error.what()).find(server.url().substr(8)), std::string::npos)
            << error.what();
    }
}
