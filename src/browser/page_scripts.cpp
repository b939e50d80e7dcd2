/*
 * Builds the JavaScript that runs inside pages and turns the answers back into C++ values. Limits
 * and data enter a script through arg(), and the value of its last expression comes back as a
 * QVariant made of maps, lists, strings, numbers and booleans. The decoding functions read that by
 * key or by position, so a key or the order of a pair has to change on both sides at once. The
 * three scroll scripts share window.pgScroll and the two load mark scripts share window.pgLoad, so
 * each set works only when run in one and the same script world.
 */
#include "browser/page_scripts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace pg::browser {

namespace {

// Turns the nested objects made by walk() into a tree, one call for each frame, with children in
// document order. A missing key reads as false, an empty address or no children, so a null
// frameTree becomes a single node that is not loaded.
extract::FrameDocument FrameTree(const QVariant& value) {
    const QVariantMap map = value.toMap();
    extract::FrameDocument node;
    node.loaded = map.value("loaded").toBool();
    node.url = map.value("url").toString().toStdString();
    for (const QVariant& child : map.value("frames").toList())
        node.frames.push_back(FrameTree(child));
    return node;
}

// A missing value gives an empty list. That is how the picture, Flash and sheet lists come out
// when documentPass() threw before it could set them.
std::vector<std::string> StringList(const QVariant& value) {
    std::vector<std::string> out;
    for (const QVariant& item : value.toList())
        out.push_back(item.toString().toStdString());
    return out;
}

} // namespace

// The script fills r in a fixed order: markup, title and text, then links, the frame tree, and
// last the pictures, Flash, sheets and groups. Links, those lists and the groups draw on one
// shared room, so links are served first; the frame tree takes nothing from it. With room for 100
// characters, addresses of 60 and 30 leave 10. The next one, of 20, is refused, puts its list's
// name in cut and sets room to 0, so that shorter ones after it are refused too. The parts after
// the body each have a try, so one that throws leaves the others standing.
QString ReadDocumentScript(const ReadLimits& limits) {
    // Each arg() call replaces the lowest numbered marker left, in both places for %4, so the
    // calls must keep the order of the markers, and a percent sign before a digit elsewhere in the
    // script would be taken for one. In documentPass(), addresses are resolved against their own
    // document's base before they are compared. A picture with src a.png and srcset "a.png 1x,
    // b.png 2x" collects three entries, which keep() reduces to the group a.png, b.png; a group
    // left with fewer than two is dropped. A group too long for the room is named in cut but
    // leaves the room as it was.
    return QStringLiteral(R"JS(
(function () {
  var d = document;
  var r = { hasBody: false, source: '', title: '', text: '', links: [], frameTree: null,
            cut: [] };
  // What is handed back is held to what the program can take in one answer: the first part
  // of a text, and addresses while their room lasts; what was cut is named.
  var room = %1;
  function cut(what) { if (r.cut.indexOf(what) < 0) r.cut.push(what); }
  function head(text, max, what) {
    if (text.length <= max) return text;
    cut(what);
    return text.slice(0, max);
  }
  // Whether an address fits in the room left, taking its room when it does.
  function fits(url, what) {
    if (url.length > room) { cut(what); room = 0; return false; }
    room -= url.length;
    return true;
  }
  if (d.body) {
    var root = d.body;
    while (root.parentElement) root = root.parentElement;
    r.hasBody = true;
    r.source = head(root.outerHTML, %2, 'source');
    r.title = head(d.title || '', 4096, 'title');
    r.text = head(d.body.innerText || '', %3, 'text');
  }
  try {
    for (var i = 0; i < d.links.length; i++) {
      var href = String(d.links[i].href);
      if (r.links.length >= %4) { cut('links'); break; }
      if (!fits(href, 'links')) break;
      r.links.push(href);
    }
  } catch (e) {}
  // The live document's pictures, movies and style sheets, in document order.
  function documentPass(top, r) {
    var limit = %4;
    function list(what) { return { items: [], seen: new Set(), what: what }; }
    var pictures = list('pictures'), flash = list('flash'), sheets = list('sheets');
    function add(l, doc, value) {
      if (!value) return;
      var url;
      try { url = new URL(value, doc.baseURI).href; } catch (e) { return; }
      if (l.seen.has(url)) return;
      if (l.items.length >= limit) { cut(l.what); return; }
      if (!fits(url, l.what)) return;
      l.seen.add(url);
      l.items.push(url);
    }
    var groups = [];
    function candidates(doc, srcset, group) {
      if (!srcset) return;
      srcset.split(',').forEach(function (c) {
        var u = c.trim().split(/\s+/)[0];
        if (u) add(pictures, doc, u);
        // A real picture comes in a handful of sizes; a hostile srcset is not held whole.
        if (u && group && group.length < 64) try { group.push(new URL(u, doc.baseURI).href); } catch (e) {}
      });
    }
    // Where galleries (lightbox2, Fancybox, PhotoSwipe and their kin) keep the full size of
    // a thumbnail, on the picture or on the link around it.
    var fullSizes = ['data-full', 'data-large', 'data-original', 'data-zoom-image', 'data-pswp-src'];
    // A link to a picture by its name; a link to a page never is one.
    function picturePath(doc, href) {
      try {
        return /\.(jpe?g|png|gif|webp|avif|bmp|svg)$/i.test(new URL(href, doc.baseURI).pathname);
      } catch (e) { return false; }
    }
    function also(doc, value, group) {
      if (!value || group.length >= 64) return;
      add(pictures, doc, value);
      try { group.push(new URL(value, doc.baseURI).href); } catch (e) {}
    }
    // The sizes one picture is offered in: its src, every srcset of it and its <picture>, and
    // the full size behind it when it is a gallery's thumbnail.
    function offered(doc, img) {
      var group = [];
      try { if (img.getAttribute('src')) group.push(new URL(img.getAttribute('src'), doc.baseURI).href); } catch (e) {}
      candidates(doc, img.getAttribute('srcset'), group);
      var parent = img.parentElement;
      if (parent && parent.localName === 'picture')
        parent.querySelectorAll('source').forEach(function (s) {
          candidates(doc, s.getAttribute('srcset'), group);
        });
      var link = img.closest('a[href]');
      fullSizes.forEach(function (name) {
        also(doc, img.getAttribute(name), group);
        if (link) also(doc, link.getAttribute(name), group);
      });
      if (link && picturePath(doc, link.getAttribute('href')))
        also(doc, link.getAttribute('href'), group);
      keep(group);
    }
    // A group of sizes of one picture, when it has more than one.
    function keep(group) {
      group = group.filter(function (u, i) { return group.indexOf(u) === i; });
      if (group.length < 2) return;
      if (groups.length >= 5000) { cut('groups'); return; }
      var size = group.reduce(function (n, u) { return n + u.length; }, 0);
      if (size > room) { cut('groups'); return; }
      room -= size;
      groups.push(group);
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
          var end = 0;
          // The candidates of each image-set() are sizes of one picture, as a srcset's are.
          // Each search goes on from the end of the set before, so a long value is read once.
          for (var at = v.indexOf('image-set('); at >= 0; at = v.indexOf('image-set(', end)) {
            var depth = 0;
            end = at + 9;
            for (; end < v.length; ++end) {
              if (v[end] === '(') ++depth;
              else if (v[end] === ')' && --depth === 0) break;
            }
            var set = v.slice(at, end), group = [], u;
            var inner = /url\(\s*(['"]?)(.*?)\1\s*\)/g;
            while ((u = inner.exec(set)) && group.length < 64)
              try { group.push(new URL(u[2], doc.baseURI).href); } catch (e) {}
            keep(group);
          }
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
          offered(doc, el);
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
        // Imports come before every other rule but layer statements, so the walk ends at the
        // first other rule: a huge sheet's rules are never all made into objects.
        for (var k = 0; k < rules.length; k++) {
          var rule = rules[k];
          if (rule.styleSheet) sheetsOf(doc, [rule.styleSheet]);
          else if (!(typeof CSSLayerStatementRule !== 'undefined' &&
                     rule instanceof CSSLayerStatementRule)) break;
        }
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
    r.groups = groups;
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
)JS")
        .arg(limits.addressChars)
        .arg(limits.sourceChars)
        .arg(limits.textChars)
        .arg(limits.addresses);
}

// Lays the answer over base. An invalid answer converts to an empty map, so hasBody becomes false
// and the link, picture, Flash, sheet and cut lists become empty, whatever base held.
extract::PageSnapshot DecodeDocument(const QVariant& answer, extract::PageSnapshot base) {
    extract::PageSnapshot snapshot = std::move(base);
    const QVariantMap map = answer.toMap();
    snapshot.hasBody = map.value("hasBody").toBool();
    // Without a body the script leaves these three as empty strings, and copying them would wipe
    // out what base brought along.
    if (snapshot.hasBody) {
        snapshot.source = map.value("source").toString().toStdString();
        snapshot.title = map.value("title").toString().toStdString();
        snapshot.bodyText = map.value("text").toString().toStdString();
    }
    snapshot.links = StringList(map.value("links"));
    snapshot.frameTree = FrameTree(map.value("frameTree"));
    snapshot.documentPictures = StringList(map.value("pictures"));
    snapshot.documentFlash = StringList(map.value("flash"));
    snapshot.documentStyleSheets = StringList(map.value("sheets"));
    // Groups are appended, unlike the lists above, which are replaced: groups already in base
    // stay, in front of the new ones.
    for (const QVariant& group : map.value("groups").toList())
        snapshot.pictureGroups.push_back(StringList(group));
    snapshot.cut = StringList(map.value("cut"));
    return snapshot;
}

namespace {
// The details line of a picture cell, made when missing: just before its save link.
const char* kDetailsPlace = R"JS(
function pgDetailsPlace(link) {
  var place = link.previousElementSibling;
  if (place && place.className === 'pg-details') return place;
  place = document.createElement('div');
  place.className = 'pg-details';
  place.textContent = '—';
  place.style.cssText = 'font-size:11px;color:#555;white-space:nowrap;';
  link.parentNode.insertBefore(place, link);
  return place;
}
)JS";
} // namespace

// Has to run before DOMContentLoaded fires, or its handler is not called. pgDetailsPlace() returns
// a place that already stands before the link, so CellDetailsScript() later writes into the same
// line and does not add a second one.
QString CellDetailsPlacesScript() {
    // The helper holds a dash outside ASCII, so its bytes are decoded as UTF-8.
    return QString::fromUtf8(kDetailsPlace) + QStringLiteral(R"JS(
document.addEventListener('DOMContentLoaded', function () {
  document.querySelectorAll('a.moreintro').forEach(pgDetailsPlace);
});
)JS");
}

QString CellDetailsScript(const std::vector<CellDetails>& cells) {
    // The JSON step quotes and escapes the texts, so a quotation mark or line break in one does
    // not end the script's string early. There is a single arg() call, so a %1 inside a text stays
    // as it is.
    QJsonArray items;
    for (const auto& c : cells)
        items.append(QJsonArray{c.cell, QString::fromStdString(c.text), c.invalid});
    // A picture cell holds its picture, a line break and its save link: the details go in a
    // line of their own just before the link. A Flash cell has a place for its size.
    return QString::fromUtf8(kDetailsPlace) +
           QStringLiteral(R"JS(
(function (items) {
  var saves = document.querySelectorAll('a.moreintro');
  var sizes = document.querySelectorAll('span.pg-size');
  items.forEach(function (item) {
    var cell = item[0], text = item[1], invalid = item[2], place = null, td = null;
    if (sizes.length) {
      place = sizes[cell];
      if (!place) return;
    } else {
      var link = saves[cell];
      if (!link) return;
      place = pgDetailsPlace(link);
    }
    place.textContent = text;
    td = place.closest('td');
    if (td && invalid) td.style.opacity = '0.4';
    else if (td && td.style.opacity) td.style.opacity = '';
  });
})(%1)
)JS")
               .arg(QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact)));
}

// The array is the script's last expression and therefore its answer; DecodeDocumentState() relies
// on its length and order.
QString WatchDocumentScript() {
    return QStringLiteral("[performance.timeOrigin, document.readyState]");
}

std::optional<DocumentState> DecodeDocumentState(const QVariant& answer) {
    const QVariantList values = answer.toList();
    // An invalid answer converts to an empty list, so a document that gave none yields nullopt and
    // not a state dated 0.
    if (values.size() != 2)
        return std::nullopt;
    // readyState is "loading" until the parser is done; "interactive" and "complete" both count as
    // parsed.
    return DocumentState{values[0].toDouble(), values[1].toString() != QStringLiteral("loading")};
}

// Picks the container among the first 5000 elements in document order. One qualifies when it is
// over 100 pixels high, hides more than 20 pixels of content and has overflowY auto or scroll; the
// size tests come first and spare most elements the costlier getComputedStyle(). The largest
// visible area wins, and the earlier element on a tie: 800 by 600 (480000) beats a side column of
// 300 by 900 (270000). With no container, box is null and top is 0. A second run overwrites the
// noted position, so ScrollRestoreScript() has to come before the next start.
QString ScrollStartScript() {
    return QStringLiteral(R"JS(
(function () {
    'use strict';
    var box = null, area = 0;
    if (document.body) {
        // Enough of the elements to find a page's frame; a page of more is scrolled as a whole.
        var all = document.body.getElementsByTagName('*');
        for (var i = 0; i < all.length && i < 5000; ++i) {
            var e = all[i];
            if (e.scrollHeight > e.clientHeight + 20 && e.clientHeight > 100) {
                var overflow = getComputedStyle(e).overflowY;
                if ((overflow === 'auto' || overflow === 'scroll') &&
                    e.clientWidth * e.clientHeight > area) {
                    area = e.clientWidth * e.clientHeight;
                    box = e;
                }
            }
        }
    }
    window.pgScroll = { x: window.scrollX, y: window.scrollY, box: box,
                        top: box ? box.scrollTop : 0 };
    return true;
})()
)JS");
}

// atEnd is worked out before the move, so it turns true on the step that finds both the document
// and the container at their ends. For a document 2000 high on a screen of 800, with scrolls that
// take effect at once, the steps from 0 and 800 answer false, and the third, at 1200, answers true
// and moves nothing. The 2 pixels of slack allow for fractional scroll positions. The document's
// height is read after its move and the container's is added, so content that loads between steps
// shows as growth. A container taken out of the page is ignored.
QString ScrollStepScript() {
    return QStringLiteral(R"JS(
(function () {
    'use strict';
    var root = document.scrollingElement || document.documentElement;
    if (!root)
        return { height: 0, atEnd: true, moved: false };
    var screen = window.innerHeight || root.clientHeight;
    var atEnd = root.scrollTop + screen >= root.scrollHeight - 2;
    var moved = false;
    if (!atEnd) {
        window.scrollBy(0, screen);
        moved = true;
    }
    var height = root.scrollHeight;
    var box = window.pgScroll && window.pgScroll.box;
    if (box && box.isConnected) {
        var boxAtEnd = box.scrollTop + box.clientHeight >= box.scrollHeight - 2;
        if (!boxAtEnd) {
            box.scrollTop += box.clientHeight;
            moved = true;
        }
        atEnd = atEnd && boxAtEnd;
        height += box.scrollHeight;
    }
    return { height: height, atEnd: atEnd, moved: moved };
})()
)JS");
}

// Works once for each start, because it clears window.pgScroll at the end. A second call, or one
// in a new document that has no notes, returns false and scrolls nothing. A container removed
// meanwhile is skipped, while the document still goes back.
QString ScrollRestoreScript() {
    return QStringLiteral(R"JS(
(function () {
    'use strict';
    var noted = window.pgScroll;
    if (!noted)
        return false;
    window.scrollTo(noted.x, noted.y);
    if (noted.box && noted.box.isConnected)
        noted.box.scrollTop = noted.top;
    window.pgScroll = undefined;
    return true;
})()
)JS");
}

// The first mark stays. If load 7 marked a document and load 8 then marks the same one, pgLoad
// remains 7 and the question for 8 answers false; in a new document it is undefined, so 8 is set
// and the answer is true. An unmarked document answers false for every number.
QString LoadMarkScript(unsigned load, bool mark) {
    const QString n = QString::number(load);
    return mark ? QStringLiteral("if (window.pgLoad === undefined) window.pgLoad = %1;").arg(n)
                : QStringLiteral("window.pgLoad === %1").arg(n);
}

// Listens in the capture phase, so a page handler that stops the click cannot hide it, and
// never cancels it: the element's own behaviour still takes place.
QString ClickListenerScript() {
    // The channel connects asynchronously, and clicks made before sink is set are dropped.
    // isTrusted is false for events that scripts dispatch, so those are not passed on. The target
    // is the innermost element hit: a click on a picture inside a link reports IMG with an empty
    // href and the picture's own src, as written in the markup and not resolved.
    return QStringLiteral(R"JS(
(function () {
    'use strict';
    var sink = null;
    new QWebChannel(qt.webChannelTransport, function (channel) {
        sink = channel.objects.clicks;
    });
    window.addEventListener('click', function (event) {
        var element = event.target;
        if (!sink || !event.isTrusted || !(element instanceof Element))
            return;
        sink.clicked(element.tagName, element.getAttribute('href') || '',
                     element.getAttribute('src') || '', event.isTrusted);
    }, true);
})();
)JS");
}

// The test for a body comes first because reading outerHTML of null would throw, and the script
// would then give no proper answer.
QString ReadBodyMarkupScript() {
    return QStringLiteral(
        "(function () { return document.body ? document.body.outerHTML : null; })()");
}

// Links and areas are added before frames, so frames are the first to be left out when the limit
// is reached. An address that occurs twice keeps the text of its first link, and one that differs
// only in its fragment counts as another. The typeof test passes over links inside SVG, whose href
// is an object and not a string. Repeats are compared by the whole address, before it is cut to
// 8192 characters. An area has no text of its own, so its alt stands in.
QString PageLinksScript() {
    return QStringLiteral(R"JS(
(function () {
    'use strict';
    var links = [], seen = new Set();
    function add(address, text) {
        if (links.length >= %1 || typeof address !== 'string' || !address || seen.has(address))
            return;
        seen.add(address);
        links.push([address.slice(0, 8192), String(text || '').trim().slice(0, 200)]);
    }
    document.querySelectorAll('a[href], area[href]').forEach(function (a) {
        add(a.href, a.textContent || a.getAttribute('alt'));
    });
    document.querySelectorAll('frame[src], iframe[src]').forEach(function (f) { add(f.src, ''); });
    return [document.contentType, links];
})()
)JS")
        .arg(kMaxPageLinks);
}

// Expects the pair [type, links]. An answer of another length, such as the empty list an invalid
// one converts to, gives an empty type and no links.
PageLinks DecodePageLinks(const QVariant& answer) {
    PageLinks found;
    const QVariantList values = answer.toList();
    if (values.size() != 2)
        return found;
    found.contentType = values[0].toString().toStdString();
    const QVariantList links = values[1].toList();
    // Holds to the limit whatever the length of the answer. An entry that is not a pair is skipped
    // but still counts towards the limit, since i counts entries read and not links kept.
    for (qsizetype i = 0; i < links.size() && i < kMaxPageLinks; ++i) {
        const QVariantList link = links[i].toList();
        if (link.size() == 2)
            found.links.push_back(
                {link[0].toString().toStdString(), link[1].toString().toStdString()});
    }
    return found;
}

} // namespace pg::browser
