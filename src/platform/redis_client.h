#pragma once

// A connection to a Redis server, for work several machines share: commands and Lua scripts,
// one at a time from any thread. A connection lost on the way is made again, with growing
// pauses, for up to a minute before a command fails.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace pg::platform {

// Where the server is: redis://[:PASSWORD@]HOST[:PORT][/DB].
struct RedisAddress {
    std::string host;
    int port = 6379;
    int db = 0;
    std::optional<std::string> password; // never shown

    // "redis://host:port", without the password: for messages.
    std::string shown() const;
};

class RedisAddressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads an address; the password may also come from `passwordFromEnvironment` (as
// REDISCLI_AUTH gives it) when the address has none. Throws RedisAddressError.
RedisAddress ParseRedisAddress(const std::string& text,
                               const std::optional<std::string>& passwordFromEnvironment = {});

class RedisError : public std::runtime_error {
public:
    // `connection`: the server could not be reached (or was lost and not reached again), as
    // against a command the server refused.
    RedisError(const std::string& message, bool connection)
        : std::runtime_error(message), connection(connection) {}
    bool connection;
};

// A reply: nothing, a number, a text (a bulk string or a status) or a list of replies.
struct RedisValue {
    enum class Type { Nil, Integer, Text, List };
    Type type = Type::Nil;
    long long integer = 0;
    std::string text;
    std::vector<RedisValue> list;

    bool isNil() const { return type == Type::Nil; }
};

struct RedisTimeouts {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds command{10000};
    // How long a lost connection is tried again before a command fails.
    std::chrono::milliseconds reconnectFor{60000};
};

class RedisClient {
public:
    // Connects (and logs in, and selects the database) at once; throws RedisError with
    // `connection` set when the server cannot be reached.
    explicit RedisClient(RedisAddress address, RedisTimeouts timeouts = {});
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    // Runs one command; throws RedisError for an error reply or a connection lost for good.
    RedisValue run(const std::vector<std::string>& words);
    // Runs a Lua script by its digest, loading it first where the server does not have it.
    RedisValue runScript(const std::string& script, const std::vector<std::string>& keys,
                         const std::vector<std::string>& args);

    const RedisAddress& address() const { return m_address; }

private:
    struct Context;
    void connect();
    // One attempt; nothing when the connection broke on the way.
    std::optional<RedisValue> attempt(const std::vector<std::string>& words);
    RedisValue runWithRetry(const std::vector<std::string>& words);

    RedisAddress m_address;
    RedisTimeouts m_timeouts;
    std::mutex m_mutex;
    std::unique_ptr<Context> m_context;
    std::map<std::string, std::string> m_digests; // of scripts, by their text
};

} // namespace pg::platform
