#pragma once

// What a pick in the kind list does: show the page, or extract the picked kind from the page
// loaded in the main browser, loading the typed address first when nothing is loaded yet.
// Plain logic: the main window offers what it needs through DispatchWindow.

#include "extract/doc_kind.h"
#include "extract/extractor.h"
#include "extract/web_view.h"

#include <string>

namespace pg::extract {

inline constexpr const char* kNoPageMessage = "请选择一个网页";

// The main window as the kind list's flow sees it.
class DispatchWindow {
public:
    virtual ~DispatchWindow() = default;
    virtual int selectedKind() const = 0; // -1 when nothing is selected
    virtual void clearText() = 0;
    virtual void switchPane(bool browserPane) = 0;
    virtual void hidePicker() = 0;
    virtual std::string addressBoxText() const = 0;
    virtual void showMessage(const std::string& text) = 0;
};

class Dispatcher {
public:
    Dispatcher(DispatchWindow& window, WebView& browser, Extractor& extractor);

    // Extracts the selected kind from the loaded document. A call while an extraction is
    // still running is ignored.
    void extractSelectedKind();

    // A pick in the kind list. With a page loaded it extracts; with none it arms a pending
    // extraction and loads the address box's text as typed, or asks for a page.
    void onKindClicked();

    // A document of the main browser completed: runs the pending extraction, once.
    void onDocumentComplete();

    bool extractPending() const { return m_extractPending; }

private:
    DispatchWindow& m_window;
    WebView& m_browser;
    Extractor& m_extractor;
    bool m_extractPending = false;
};

} // namespace pg::extract
