#include "browser/page_scripts.h"

namespace pg::browser {

QString ReadDocumentScript() {
    return QStringLiteral(R"JS(
(function () {
  var d = document;
  var r = { hasBody: false, source: '', title: '', text: '', links: [], frameTree: null };
  if (d.body) {
    var root = d.body;
    while (root.parentElement) root = root.parentElement;
    r.hasBody = true;
    r.source = root.outerHTML;
    r.title = d.title || '';
    r.text = d.body.innerText || '';
  }
  try {
    for (var i = 0; i < d.links.length; i++) r.links.push(String(d.links[i].href));
  } catch (e) {}
  function walk(doc) {
    var node = { loaded: true, url: String(doc.location.href), frames: [] };
    var elements = doc.querySelectorAll('frame, iframe');
    for (var k = 0; k < elements.length; k++) {
      var el = elements[k];
      var inner = null;
      try { inner = el.contentDocument; } catch (e) { inner = null; }
      if (inner) node.frames.push(walk(inner));
      else if (el.src) node.frames.push({ loaded: true, url: String(el.src), frames: [] });
      else node.frames.push({ loaded: false, url: '', frames: [] });
    }
    return node;
  }
  try { r.frameTree = walk(d); } catch (e) { r.frameTree = { loaded: false, url: '', frames: [] }; }
  return r;
})()
)JS");
}

QString ReadBodyMarkupScript() {
    return QStringLiteral(
        "(function () { return document.body ? document.body.outerHTML : null; })()");
}

} // namespace pg::browser
