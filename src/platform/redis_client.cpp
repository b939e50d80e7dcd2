#include "platform/redis_client.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <hiredis/hiredis.h>
#include <thread>

namespace pg::platform {

namespace {

constexpr std::string_view kScheme = "redis://";

// The text must be a number from end to end: "63x", "+5" and an empty text give nothing, and so
// does a number too large for an int.
std::optional<int> NumberIn(std::string_view text, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > most)
        return std::nullopt;
    return value;
}

// Whole seconds go to one field and the rest, as microseconds, to the other: 2500 ms gives 2 and
// 500000.
timeval TimevalOf(std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
    return tv;
}

// Copies the reply, nested arrays included, so the result outlives the redisReply that attempt
// frees. Types without a case here, a nil reply among them, leave the value Nil.
RedisValue ValueOf(const redisReply& reply) {
    RedisValue value;
    switch (reply.type) {
    case REDIS_REPLY_INTEGER:
        value.type = RedisValue::Type::Integer;
        value.integer = reply.integer;
        break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
        value.type = RedisValue::Type::Text;
        // The length is passed along because the text may hold zero bytes.
        value.text.assign(reply.str, reply.len);
        break;
    case REDIS_REPLY_ARRAY:
        value.type = RedisValue::Type::List;
        for (size_t i = 0; i < reply.elements; ++i)
            value.list.push_back(ValueOf(*reply.element[i]));
        break;
    default:
        break;
    }
    return value;
}

} // namespace

std::string RedisAddress::shown() const {
    const bool v6 = host.find(':') != std::string::npos;
    return std::string(kScheme) + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

RedisAddress ParseRedisAddress(const std::string& text,
                               const std::optional<std::string>& passwordFromEnvironment) {
    const auto bad = [&](const std::string& why) {
        // The text may hold a password: the message never repeats it.
        return RedisAddressError("--queue takes redis://[:PASSWORD@]HOST[:PORT][/DB]: " + why);
    };
    if (text.rfind(kScheme, 0) != 0)
        throw bad("it starts with redis://");
    std::string_view rest = std::string_view(text).substr(kScheme.size());
    RedisAddress address;
    // The last @ ends the password, so one with an @ in it is read whole: ":p@ss@host" gives
    // "p@ss" and "host".
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) {
        const std::string_view user = rest.substr(0, at);
        const size_t colon = user.find(':');
        if (colon == std::string_view::npos)
            throw bad("the password follows a colon");
        // The first colon starts the password, and later colons belong to it. Text before that
        // colon is not kept.
        address.password = std::string(user.substr(colon + 1));
        rest = rest.substr(at + 1);
    }
    std::string_view hostAndPort = rest.substr(0, rest.find('/'));
    if (const size_t slash = rest.find('/'); slash != std::string_view::npos) {
        // A slash with no number after it is refused too, since NumberIn gives nothing for an
        // empty text.
        const auto db = NumberIn(rest.substr(slash + 1), 1 << 20);
        if (!db)
            throw bad("the database is a number");
        address.db = *db;
    }
    std::string_view port;
    if (hostAndPort.starts_with('[')) {
        const size_t close = hostAndPort.find(']');
        if (close == std::string_view::npos)
            throw bad("an IPv6 address ends with ]");
        // For "[::1]:6380" the bracket closes at 4, so the three characters from 1 are the host
        // "::1", and ":6380" is left for the port.
        address.host = std::string(hostAndPort.substr(1, close - 1));
        const std::string_view after = hostAndPort.substr(close + 1);
        if (!after.empty() && !after.starts_with(':'))
            throw bad("a port follows a colon");
        port = after.empty() ? after : after.substr(1);
    } else {
        // The first colon ends the host, so an IPv6 address needs its brackets: a bare "::1"
        // leaves the host empty and is refused below.
        const size_t colon = hostAndPort.find(':');
        address.host = std::string(hostAndPort.substr(0, colon));
        if (colon != std::string_view::npos)
            port = hostAndPort.substr(colon + 1);
    }
    if (address.host.empty())
        throw bad("it names a host");
    // An empty port, as in "host:", keeps the default.
    if (!port.empty()) {
        const auto n = NumberIn(port, 65535);
        if (!n || *n == 0)
            throw bad("the port is a number from 1 to 65535");
        address.port = *n;
    }
    // A password in the address wins over the environment's, and an empty one from the environment
    // counts as none.
    if (!address.password && passwordFromEnvironment && !passwordFromEnvironment->empty())
        address.password = passwordFromEnvironment;
    return address;
}

// Frees the hiredis context whichever way it is let go, also when connect throws before handing it
// to m_context.
struct RedisClient::Context {
    redisContext* context = nullptr;
    ~Context() {
        if (context)
            redisFree(context);
    }
};

RedisClient::RedisClient(RedisAddress address, RedisTimeouts timeouts)
    : m_address(std::move(address)), m_timeouts(timeouts) {
    std::lock_guard lock(m_mutex);
    connect();
}

RedisClient::~RedisClient() = default;

// Replaces the connection. The old one is freed first, so while the server stays out of reach
// m_context is empty and attempt gives nothing.
void RedisClient::connect() {
    m_context.reset();
    auto context = std::make_unique<Context>();
    context->context = redisConnectWithTimeout(m_address.host.c_str(), m_address.port,
                                               TimevalOf(m_timeouts.connect));
    const auto unreachable = [&](const std::string& why) {
        return RedisError("cannot reach the queue at " + m_address.shown() + ": " + why, true);
    };
    if (!context->context)
        throw unreachable("out of memory");
    if (context->context->err) {
        // Copied out before the throw, which frees the context and its errstr; lower-cased because
        // it follows a colon in the message.
        std::string why = context->context->errstr;
        std::transform(why.begin(), why.end(), why.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        throw unreachable(why);
    }
    // A reply slower than this limit makes redisCommandArgv return null, which attempt treats as a
    // lost connection.
    redisSetTimeout(context->context, TimevalOf(m_timeouts.command));
    // Must be in place before the steps below, since attempt sends over m_context.
    m_context = std::move(context);
    m_digests.clear(); // a server started again has forgotten them
    // Logging in and choosing the database; a refusal here is no connection fault.
    if (m_address.password) {
        const auto reply = attempt({"AUTH", *m_address.password});
        if (!reply)
            throw unreachable("the connection was closed while logging in");
    }
    // A new connection starts in database 0, so only another one has to be chosen.
    if (m_address.db != 0) {
        const auto reply = attempt({"SELECT", std::to_string(m_address.db)});
        if (!reply)
            throw unreachable("the connection was closed while choosing the database");
    }
    // A server that wants a password not given says so now, not at the first command.
    if (!attempt({"PING"}))
        throw unreachable("the connection was closed");
}

std::optional<RedisValue> RedisClient::attempt(const std::vector<std::string>& words) {
    if (!m_context)
        return std::nullopt;
    // The words go out with their lengths, not as a format string, so blanks, percent signs and
    // zero bytes arrive unchanged. The pointers borrow from `words`, which must stay untouched
    // until the call returns.
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& word : words) {
        argv.push_back(word.data());
        lengths.push_back(word.size());
    }
    auto* reply = static_cast<redisReply*>(redisCommandArgv(
        m_context->context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    if (!reply) {
        m_context.reset(); // a broken context takes no further command
        return std::nullopt;
    }
    // Owned from here on, so the reply is freed on the throw below as well as on the return.
    std::unique_ptr<redisReply, decltype(&freeReplyObject)> owned(reply, freeReplyObject);
    if (reply->type == REDIS_REPLY_ERROR) {
        std::string message(reply->str, reply->len);
        // The server's words may name the password only in AUTH's answer, never its value.
        throw RedisError(m_address.shown() + ": " + message, false);
    }
    return ValueOf(*reply);
}

// Only a lost connection leads to another try; an error reply leaves attempt as an exception and
// goes straight to the caller. A loss does not tell whether the server ran the command, so a
// command sent again may take effect twice.
RedisValue RedisClient::runWithRetry(const std::vector<std::string>& words) {
    if (auto reply = attempt(words))
        return *reply;
    // Lost: tried again with pauses growing to five seconds, for up to the limit.
    const auto giveUpAt = std::chrono::steady_clock::now() + m_timeouts.reconnectFor;
    // The pauses run 100, 200, 400, 800, 1600 and 3200 ms, then stay at 5000.
    std::chrono::milliseconds pause{100};
    std::string lastReason = "the connection was lost";
    // The limit is checked only before a pause, so the last try may end after it.
    while (std::chrono::steady_clock::now() < giveUpAt) {
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(5000));
        try {
            connect();
        } catch (const RedisError& error) {
            // A refused login or database does not mend with waiting, so it ends the retries at
            // once.
            if (!error.connection)
                throw;
            lastReason = error.what();
            continue;
        }
        if (auto reply = attempt(words))
            return *reply;
    }
    // The messages connect makes for an unreachable server already name the address; other reasons
    // get it put in front.
    throw RedisError(lastReason.rfind("cannot reach", 0) == 0
                         ? lastReason
                         : "lost the queue at " + m_address.shown() + ": " + lastReason,
                     true);
}

RedisValue RedisClient::run(const std::vector<std::string>& words) {
    std::lock_guard lock(m_mutex);
    return runWithRetry(words);
}

RedisValue RedisClient::runScript(const std::string& script, const std::vector<std::string>& keys,
                                  const std::vector<std::string>& args) {
    std::lock_guard lock(m_mutex);
    // The second round is for a script forgotten since its digest was kept; if that fails the same
    // way, the command gives up.
    for (int round = 0; round < 2; ++round) {
        auto digest = m_digests.find(script);
        if (digest == m_digests.end())
            digest = m_digests.emplace(script, runWithRetry({"SCRIPT", "LOAD", script}).text).first;
        // The count of keys tells the server where the arguments begin: key "q" with arguments "a"
        // and "b" is sent as the digest, 1, q, a, b. The digest is copied because a reconnection
        // during the call clears m_digests.
        std::vector<std::string> words = {"EVALSHA", digest->second, std::to_string(keys.size())};
        words.insert(words.end(), keys.begin(), keys.end());
        words.insert(words.end(), args.begin(), args.end());
        try {
            return runWithRetry(words);
        } catch (const RedisError& error) {
            // A server started again, or flushed, has forgotten the script: load it again.
            if (error.connection || std::string(error.what()).find("NOSCRIPT") == std::string::npos)
                throw;
            // Erased by its text, not by the iterator, which a reconnection inside runWithRetry
            // may have left invalid.
            m_digests.erase(script);
        }
    }
    throw RedisError(m_address.shown() + ": the server keeps forgetting a script", false);
}

} // namespace pg::platform
