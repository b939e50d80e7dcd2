#include "support/hostile_server.h"

#include <chrono>
#include <thread>
#include <zlib.h>

namespace pg::testing {

namespace {

std::string Gzip(const std::string& text) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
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

} // namespace

const std::string& HostileServer::GzipText() {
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
    http.Get(R"(/gzip(/.*)?)", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(Gzip(GzipText()), "text/css");
    });
}

HostileServer::~HostileServer() {
    m_ending = true; // hanging and dripping handlers give up, so the server can stop
}

} // namespace pg::testing
