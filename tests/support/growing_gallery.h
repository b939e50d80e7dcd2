#pragma once

// A waterfall gallery: 20 pictures at first, and 20 more each time a sentinel at its bottom
// comes into view, five batches in all (100 pictures, /grow/0.png to /grow/99.png). Only a
// reader who scrolls to the end sees them all.

#include "support/test_server.h"
#include "support/tiny_png.h"

#include <string>

namespace pg::testing {

inline constexpr int kGrowingGalleryPictures = 100;

inline void ServeGrowingGallery(httplib::Server& server, const std::string& path) {
    ServeText(server, path,
              "<!doctype html><html><head><title>Waterfall</title></head>"
              "<body style='margin:0'><div id=list></div><div id=sentinel style='height:4px'>"
              "</div><script>"
              "var batches = 0, list = document.getElementById('list');"
              "function add() {"
              "  for (var i = 0; i < 20; ++i) {"
              "    var img = document.createElement('img');"
              "    img.src = '/grow/' + (batches * 20 + i) + '.png';"
              "    img.width = 40; img.height = 150; img.style.display = 'block';"
              "    list.appendChild(img);"
              "  }"
              "  ++batches;"
              "}"
              "add();"
              "new IntersectionObserver(function (entries) {"
              "  if (entries[0].isIntersecting && batches < 5) setTimeout(add, 100);"
              "}).observe(document.getElementById('sentinel'));"
              "</script></body></html>",
              "text/html");
    server.Get(R"(/grow/(\d+)\.png)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(TinyPngWithChunk("tEXt", req.matches[1].str()), "image/png");
    });
}

} // namespace pg::testing
