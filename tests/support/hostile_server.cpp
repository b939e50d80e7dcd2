/*
 * Registers one handler per kind of misbehaviour in the constructor, so the test's own handlers
 * can be added before the server starts. Handlers that would otherwise run for ever poll one
 * shared atomic flag, which the destructor sets to let them go. Compressed bodies come from zlib:
 * whole in memory for a short text, piece by piece for a long run of zeros, so that no large body
 * is ever held.
 */
#include "support/hostile_server.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <zlib.h>

namespace pg::testing {

namespace {

std::string Gzip(const std::string& text) {
    z_stream stream{};
    // 15 is zlib's largest window, and adding 16 asks for a gzip header and trailer instead of the
    // zlib ones.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The output has room for the worst case, so a single deflate call with Z_FINISH can complete
    // the stream; total_out then trims the string to what was written.
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Streams the gzip form of `total` zero bytes, compressing a block at a time.
class ZeroBomb {
public:
    explicit ZeroBomb(long long total) : m_left(total) {
        deflateInit2(&m_stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    }
    ~ZeroBomb() { deflateEnd(&m_stream); }

    // The next piece of compressed bytes; empty once all is out.
    std::string next() {
        // Every block reads from this one buffer, so memory use does not grow with the total.
        static const std::string zeros(1 << 20, '\0');
        std::string out;
        // Zeros compress so well that a block may give no output yet: go on until some comes.
        while (out.empty() && !m_finished) {
            const long long take = std::min<long long>(m_left, zeros.size());
            m_left -= take;
            m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            m_stream.avail_in = static_cast<uInt>(take);
            // Z_FINISH goes with the last block only, since it also writes the gzip trailer. A
            // total of 2,621,440 is fed as 1,048,576, 1,048,576 and 524,288, the third with
            // Z_FINISH.
            const int flush = m_left == 0 ? Z_FINISH : Z_NO_FLUSH;
            char buffer[1 << 14];
            // A completely filled buffer may mean that zlib has more to give, so it is called
            // again until it leaves room.
            do {
                m_stream.next_out = reinterpret_cast<Bytef*>(buffer);
                m_stream.avail_out = sizeof buffer;
                deflate(&m_stream, flush);
                out.append(buffer, sizeof buffer - m_stream.avail_out);
            } while (m_stream.avail_out == 0);
            m_finished = flush == Z_FINISH;
        }
        return out;
    }

private:
    z_stream m_stream{};
    long long m_left;
    bool m_finished = false;
};

} // namespace

const std::string& HostileServer::GzipText() {
    // Built once, on first use. Initialising a local static is thread-safe, so a handler and the
    // test may both ask for it.
    static const std::string text = [] {
        std::string t;
        for (int i = 0; i < 200; ++i)
            t +=
                ".x" + std::to_string(i) + "{background:url(img/p" + std::to_string(i) + ".png)}\n";
        return t;
    }();
    return text;
}

HostileServer::HostileServer() {
    auto& http = m_server.server();
    // Sleeps in steps of 20 ms, so that a long wait still notices the end soon; false means the
    // server is ending.
    const auto sleepUnlessEnding = [this](std::chrono::milliseconds time) {
        const auto until = std::chrono::steady_clock::now() + time;
        while (!m_ending && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !m_ending;
    };
    http.Get(R"(/hang(/.*)?)",
             [sleepUnlessEnding](const httplib::Request&, httplib::Response& res) {
                 while (sleepUnlessEnding(std::chrono::milliseconds(200))) {
                 }
                 res.status = 503;
             });
    http.Get(R"(/drip(/.*)?)",
             [sleepUnlessEnding](const httplib::Request&, httplib::Response& res) {
                 // The first two bytes come after a second's wait. Returning false makes the
                 // library abandon the response.
                 res.set_chunked_content_provider(
                     "text/css", [sleepUnlessEnding](size_t, httplib::DataSink& sink) {
                         if (!sleepUnlessEnding(std::chrono::milliseconds(1000)))
                             return false;
                         return sink.write("a{", 2);
                     });
             });
    ServeBodyThatBreaksOff(http, "/reset/site.css", std::string(5000, 'r'), "text/css");
    http.Get(R"(/inflate/(\d+)(/.*)?)", [](const httplib::Request& req, httplib::Response& res) {
        const long long total = std::stoll(req.matches[1]);
        // The count lives in the closure, which is why the lambda is mutable. For N = 100000 the
        // calls send 65536 bytes, then 34464, and the third ends the body with done().
        res.set_chunked_content_provider(
            "text/css", [total, sent = 0LL](size_t, httplib::DataSink& sink) mutable {
                static const std::string block(1 << 16, 'z');
                if (sent >= total) {
                    sink.done();
                    return true;
                }
                const long long n = std::min<long long>(total - sent, block.size());
                sent += n;
                return sink.write(block.data(), static_cast<size_t>(n));
            });
    });
    http.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
        res.set_redirect(req.get_param_value("to"));
    });
    http.Get(R"(/claims/(\d+)(/.*)?)", [](const httplib::Request& req, httplib::Response& res) {
        const auto total = static_cast<size_t>(std::stoull(req.matches[1]));
        // The first call sends four bytes; the next comes with offset 4 and returns false, which
        // breaks off the response short of the announced length.
        res.set_content_provider(total, "image/png",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     return offset == 0 && sink.write("\x89PNG", 4);
                                 });
    });
    http.Get(R"(/bomb/(\d+)(/.*)?)", [](const httplib::Request& req, httplib::Response& res) {
        // Shared, because the provider is stored in a copyable std::function: its copies must all
        // go on with the same zlib stream.
        auto bomb = std::make_shared<ZeroBomb>(std::stoll(req.matches[1]));
        res.set_header("Content-Encoding", "gzip");
        res.set_chunked_content_provider("image/png", [bomb](size_t, httplib::DataSink& sink) {
            const std::string piece = bomb->next();
            if (piece.empty()) {
                sink.done();
                return true;
            }
            return sink.write(piece.data(), piece.size());
        });
    });
    http.Get("/nowhere", [](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_content("moved, but where?", "text/plain");
    });
    http.Get(R"(/gzip(/.*)?)", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(Gzip(GzipText()), "text/css");
    });
}

// The flag is declared before the server, so it outlives it and handlers can still read it while
// the server is being destroyed.
HostileServer::~HostileServer() {
    m_ending = true; // hanging and dripping handlers give up, so the server can stop
}

} // namespace pg::testing
