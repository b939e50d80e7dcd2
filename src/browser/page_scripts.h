#pragma once

// Every script the program runs inside a page lives here.

#include "extract/page_snapshot.h"

#include <QString>
#include <QVariant>
#include <QWebEngineScript>
#include <optional>

namespace pg::browser {

// Worlds of our own, where the page's scripts cannot see or fake what runs: one for the load
// watcher's questions, one for the report's click listener.
constexpr quint32 kWatchWorld = QWebEngineScript::UserWorld + 11;
constexpr quint32 kClickWorld = QWebEngineScript::UserWorld + 12;
// One for what the resource window writes into its report: the items' details.
constexpr quint32 kDetailsWorld = QWebEngineScript::UserWorld + 13;
// One for scrolling a page to its end, whose notes the page cannot see or change.
constexpr quint32 kScrollWorld = QWebEngineScript::UserWorld + 14;

// A line of details for one item of a report: under the picture of the `cell`th picture cell,
// or in the size place of the `cell`th Flash cell; an invalid item's cell is greyed.
struct CellDetails {
    int cell = 0;
    std::string text;
    bool invalid = false;
};
// Writes the details into the report on show; cells it does not have are passed over.
QString CellDetailsScript(const std::vector<CellDetails>& cells);
// Gives every picture cell of a report its details line ("—" until known) as soon as the
// report is parsed, so nothing moves when the details come in.
QString CellDetailsPlacesScript();

// What one read of a document hands back at the most: the first characters of its markup and
// text, and addresses (links, pictures, movies, style sheets, srcset candidates) while they
// fit, so a huge page answers with what fits instead of not at all.
struct ReadLimits {
    int sourceChars = 16 * 1024 * 1024;
    int textChars = 8 * 1024 * 1024;
    int addressChars = 8 * 1024 * 1024; // all addresses together
    int addresses = 50000;              // of each list
};

// Returns {hasBody, source, title, text, links, frameTree, pictures, flash, sheets, groups,
// cut} of the document (`cut` names what held more than is handed back): the root element's markup
// (climbing from the body, so a frameset page works too), the title and the body text, the link
// addresses, the tree of frame documents (a frame of another origin gives the address of its
// element; its own frames cannot be reached), and what the live document and its same-origin frames
// show: pictures, Flash movies, style sheets.
QString ReadDocumentScript(const ReadLimits& limits = {});
// The snapshot its answer gives: `base` (the address, and what a page that did not answer
// shows) with what the document said.
extract::PageSnapshot DecodeDocument(const QVariant& answer, extract::PageSnapshot base);

// Returns when the shown document began to load (ms since 1970, as the page's clock counts)
// and whether it has been parsed.
QString WatchDocumentScript();
struct DocumentState {
    double startedAtMs = 0;
    bool parsed = false;
};
std::optional<DocumentState> DecodeDocumentState(const QVariant& answer);

// Marks the document with a load number unless it has one (`mark`), or tells whether its mark
// is that number (a boolean answer). The mark lives in the watch world's globals, which every
// new document replaces.
QString LoadMarkScript(unsigned load, bool mark);

// Listens, in the click world, to the user's clicks in a report and hands each to the web
// channel's object "clicks"; needs the channel's client script before it.
QString ClickListenerScript();

// Scrolling a page to its end. The first notes where the reader is and which element is the
// page's main scrolling container, if it has one (the largest that scrolls its own content);
// the step scrolls the document and that container a screen down and returns {height,
// atEnd, moved} (atEnd as it was before the step); the last puts the reader back.
QString ScrollStartScript();
QString ScrollStepScript();
QString ScrollRestoreScript();

// Returns the body element's markup, or null when the document has no body.
QString ReadBodyMarkupScript();

// The links a crawl follows from the shown document: each <a href>, <area href>, frame and
// iframe, resolved, with its text; and the document's type, so a file the browser shows
// (a picture, a text) is known as no page.
QString PageLinksScript();
struct PageLink {
    std::string address;
    std::string text;
};
struct PageLinks {
    std::string contentType;
    std::vector<PageLink> links;
};
PageLinks DecodePageLinks(const QVariant& answer);
inline constexpr int kMaxPageLinks = 20000;

} // namespace pg::browser
