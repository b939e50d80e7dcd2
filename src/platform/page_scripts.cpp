/*
 * Supplies the JavaScript that reads a loaded document in one run and returns plain strings and
 * lists. The result starts with empty fields, so a document without a body still gives an object
 * of the same shape.
 */
#include "platform/page_scripts.h"

namespace pg::platform {

QString ReadDocumentScript() {
    // Links and frames each have their own try, so an exception in one keeps the addresses
    // gathered so far.
    return QStringLiteral(R"JS(
(function () {
  var d = document;
  var r = { hasBody: false, source: '', title: '', text: '', links: [], frames: [] };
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
    var elements = doc.querySelectorAll('frame, iframe');
    for (var k = 0; k < elements.length; k++) {
      var el = elements[k];
      var inner = null;
      try { inner = el.contentDocument; } catch (e) { inner = null; }
      var address = '';
      try { address = inner ? String(inner.location.href) : String(el.src || ''); } catch (e) {
        address = String(el.src || '');
      }
      r.frames.push(address);
      if (inner) walk(inner);
    }
  }
  try { walk(d); } catch (e) {}
  return r;
})()
)JS");
}

} // namespace pg::platform
