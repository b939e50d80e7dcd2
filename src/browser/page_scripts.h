#pragma once

// Every script the program runs inside a page lives here.

#include <QString>

namespace pg::browser {

// Returns {hasBody, source, title, text, links, frameTree, pictures, flash, sheets} of the
// document: the root element's markup (climbing from the body, so a frameset page works too),
// the title and the body text, the link addresses, the tree of frame documents (a frame of
// another origin gives the address of its element; its own frames cannot be reached), and
// what the live document and its same-origin frames show: pictures, Flash movies, style sheets.
QString ReadDocumentScript();

// Returns the body element's markup, or null when the document has no body.
QString ReadBodyMarkupScript();

} // namespace pg::browser
