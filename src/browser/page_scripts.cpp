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
  // The live document's pictures, movies and style sheets, in document order.
  function documentPass(top, r) {
    var limit = 50000;
    function list() { return { items: [], seen: new Set() }; }
    var pictures = list(), flash = list(), sheets = list();
    function add(l, doc, value) {
      if (!value || l.items.length >= limit) return;
      var url;
      try { url = new URL(value, doc.baseURI).href; } catch (e) { return; }
      if (!l.seen.has(url)) { l.seen.add(url); l.items.push(url); }
    }
    function candidates(doc, srcset) {
      if (!srcset) return;
      srcset.split(',').forEach(function (c) {
        var u = c.trim().split(/\s+/)[0];
        if (u) add(pictures, doc, u);
      });
    }
    var props = ['background-image', 'border-image-source', 'list-style-image', 'content'];
    function styles(doc, el) {
      [null, '::before', '::after'].forEach(function (pseudo) {
        var cs = doc.defaultView.getComputedStyle(el, pseudo);
        if (!cs) return;
        props.forEach(function (p) {
          var v = cs.getPropertyValue(p);
          if (!v || v.indexOf('url(') < 0) return;
          var re = /url\(\s*(['"]?)(.*?)\1\s*\)/g, m;
          while ((m = re.exec(v))) add(pictures, doc, m[2]);
        });
      });
    }
    function attr(el, name) { return (el.getAttribute(name) || '').toLowerCase(); }
    function visit(doc, root) {
      var all = root.querySelectorAll('*');
      for (var i = 0; i < all.length; i++) {
        var el = all[i], tag = el.localName;
        if (tag === 'img') {
          add(pictures, doc, el.currentSrc);
          add(pictures, doc, el.getAttribute('src'));
          candidates(doc, el.getAttribute('srcset'));
        } else if (tag === 'source' && el.parentElement && el.parentElement.localName === 'picture') {
          candidates(doc, el.getAttribute('srcset'));
        } else if (tag === 'input' && attr(el, 'type') === 'image') {
          add(pictures, doc, el.getAttribute('src'));
        } else if (tag === 'video') {
          add(pictures, doc, el.getAttribute('poster'));
        } else if (tag === 'image' && el.namespaceURI === 'http://www.w3.org/2000/svg') {
          add(pictures, doc, el.getAttribute('href') ||
              el.getAttributeNS('http://www.w3.org/1999/xlink', 'href'));
        } else if (tag === 'link') {
          var rel = attr(el, 'rel');
          if (/(^|\s)icon(\s|$)/.test(rel) || (rel === 'preload' && attr(el, 'as') === 'image'))
            add(pictures, doc, el.getAttribute('href'));
        } else if (tag === 'meta' && attr(el, 'property') === 'og:image') {
          add(pictures, doc, el.getAttribute('content'));
        } else if (tag === 'embed') {
          add(flash, doc, el.getAttribute('src'));
        } else if (tag === 'object') {
          add(flash, doc, el.getAttribute('data'));
        } else if (tag === 'param' && attr(el, 'name') === 'movie') {
          add(flash, doc, el.getAttribute('value'));
        }
        try { styles(doc, el); } catch (e) {}
        if (el.shadowRoot) visit(doc, el.shadowRoot);
      }
    }
    function sheetsOf(doc, list) {
      for (var i = 0; i < list.length; i++) {
        var sheet = list[i];
        if (sheet.href) add(sheets, doc, sheet.href);
        var rules = null;
        try { rules = sheet.cssRules; } catch (e) { rules = null; } // another origin's
        if (!rules) continue;
        for (var k = 0; k < rules.length; k++)
          if (rules[k].styleSheet) sheetsOf(doc, [rules[k].styleSheet]);
      }
    }
    function each(doc) {
      visit(doc, doc);
      try {
        doc.defaultView.performance.getEntriesByType('resource').forEach(function (e) {
          if (e.initiatorType === 'img') add(pictures, doc, e.name);
        });
      } catch (e) {}
      sheetsOf(doc, doc.styleSheets);
      var frames = doc.querySelectorAll('frame, iframe');
      for (var k = 0; k < frames.length; k++) {
        var inner = null;
        try { inner = frames[k].contentDocument; } catch (e) { inner = null; }
        if (inner) each(inner);
      }
    }
    each(top);
    r.pictures = pictures.items;
    r.flash = flash.items;
    r.sheets = sheets.items;
  }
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
  try { documentPass(d, r); } catch (e) {}
  return r;
})()
)JS");
}

QString ReadBodyMarkupScript() {
    return QStringLiteral(
        "(function () { return document.body ? document.body.outerHTML : null; })()");
}

} // namespace pg::browser
