#pragma once

// One extraction of one kind from a page that has been read: pure work on a snapshot and a
// set of lists, run from start to end on whatever thread calls it (a worker's).

#include "core/name_template.h"
#include "extract/doc_kind.h"
#include "extract/harvest.h"
#include "extract/page_lists.h"
#include "extract/page_snapshot.h"

#include <optional>
#include <string>
#include <vector>

namespace pg::extract {

struct ExtractionResult {
    DocKind kind = DocKind::None;
    std::string text;                   // the text kind's title and body text
    std::optional<std::string> report;  // the picture, Flash and other kinds' report page
    platform::PageReach reach;          // local pictures in the report, what saves may fetch
    std::optional<std::string> message; // the style-sheet kind's message
    bool savedFilesChanged = false;     // style sheets were saved into the picture folder
    std::vector<FetchFailure> failures; // style sheets and frames that could not be had
    core::PageNaming page;              // its title and address, for saved files' names
};

// How many progress steps the kind's extraction of the page takes: the markup scan 16, the
// style sheets two and one each, every frame 16 (pictures); two and one a style sheet
// (Flash); none for the other kinds.
int ProgressSteps(DocKind kind, const PageSnapshot& page);

// The list whose addresses the report of a kind with a report shows.
constexpr ListKind ReportListOf(DocKind kind) {
    return kind == DocKind::Pictures ? ListKind::Picture
           : kind == DocKind::Flash  ? ListKind::Flash
                                     : ListKind::Other;
}

// Runs the kind on the page with the lists given, which it changes as the kind does. Missing
// lists or a missing document end a harvest quietly, as they always have.
ExtractionResult RunExtraction(DocKind kind, const PageSnapshot& page, PageLists& lists,
                               const HarvestServices& services);

} // namespace pg::extract
