#pragma once

// Every script the program runs inside a page lives here.

#include <QString>

namespace pg::platform {

// Returns {hasBody, source, title, text, links, frames} of the document: the root element's
// markup (climbing from the body, so a frameset page works too), the title followed by the
// body text, the link addresses, and the frame addresses in depth-first order (a cross-origin
// frame gives the address of its element; its own frames cannot be reached).
QString ReadDocumentScript();

} // namespace pg::platform
