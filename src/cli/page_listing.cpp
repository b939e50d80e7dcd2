/*
 * Takes one extracted page through printing or saving and ends it with an exit code. Probes and
 * saves run on m_job's worker, which posts its results back to m_context, so output and the
 * m_ended and m_someFailed flags are handled in the posted calls and not on the worker. Listing
 * ends in finishListing and saving in printOutcomes; both report through end. Once m_ended is set,
 * by end or by stop, results that still arrive are dropped.
 */
#include "cli/page_listing.h"

#include "cli/cli_runner.h"
#include "cli/json_lines.h"
#include "cli/outcome_text.h"
#include "cli/terminal_text.h"
#include "core/clock.h"
#include "extract/report_pages.h"
#include "platform/file_io.h"
#include "platform/qt_post.h"

namespace pg::cli {

// The request, the lists and the HTTP client are kept by reference and have to outlive this
// object; the address, the target and the callbacks are its own.
PageListing::PageListing(const ExtractRequest& request, std::string address, SaveTarget target,
                         const extract::PageLists& lists, platform::HttpClient& http,
                         PageOutput output, std::function<void(int)> ended)
    : m_request(request), m_address(std::move(address)), m_target(std::move(target)),
      m_lists(lists), m_http(http), m_output(std::move(output)), m_onEnded(std::move(ended)) {}

void PageListing::stop() {
    // Needed beside the cancel: a result may already be queued for the event loop, where
    // cancelling the worker does not reach it.
    m_ended = true;
    m_job.cancel();
}

void PageListing::start(const extract::ExtractionResult& result) {
    printFailures(result.failures);
    // A save ends the page through printOutcomes, so it prints no list and does not come to
    // finishListing.
    if (m_request.saveAll)
        return saveAll(result);
    switch (m_request.kind) {
    case ExtractKind::Text:
        m_output.print(m_request.json ? TextLine(m_address, result.text)
                                      : TerminalText(result.text));
        break;
    case ExtractKind::Pictures:
        // Returns at once, because the details come later and finishListing is called after they
        // are printed; going on here would end the page too early.
        if (m_request.details)
            return printPictureDetails(result);
        printList(ItemsOf(m_lists, m_request.kind));
        break;
    case ExtractKind::Flash:
    case ExtractKind::Other:
    case ExtractKind::Css:
        printList(ItemsOf(m_lists, m_request.kind));
        break;
    }
    finishListing(result);
}

// The report, if asked for, and the end of the page.
void PageListing::finishListing(const extract::ExtractionResult& result) {
    // Needs both the wish for a report and a report in the result. A failed write ends the page
    // with kCannotRead, even if some items failed as well.
    if (m_request.report && result.report) {
        // A byte-order mark, so that a browser opening the file reads it as UTF-8.
        const std::string bytes = "\xEF\xBB\xBF" + extract::ReportDocumentText(*result.report);
        if (!platform::WriteFileAtomically(*m_request.report, bytes))
            return end(kCannotRead, "cannot write " + *m_request.report);
    }
    end(m_someFailed ? kSomeItemsFailed : kSucceeded);
}

// Style sheets and frames that could not be had, on standard error.
void PageListing::printFailures(const std::vector<extract::FetchFailure>& failures) {
    for (const auto& failure : failures)
        m_output.complain("failed\t" + TerminalAddress(failure.address) + '\t' +
                          TerminalText(ReasonWithoutAddress(failure.address, failure.reason)));
    // One style sheet or frame that failed is enough for kSomeItemsFailed at the end, even when
    // every item is printed or saved.
    m_someFailed = m_someFailed || !failures.empty();
}

void PageListing::printList(const std::vector<std::string>& addresses) {
    for (const auto& address : addresses)
        m_output.print(m_request.json
                           ? ItemLine(m_address, ExtractKindName(m_request.kind), address)
                           : TerminalAddress(address));
}

// Narrows the default policy to the page's reach and asks for pictures. The stop token is left for
// the caller to set, as it exists only once the job runs.
details::ProbeServices PageListing::probeServices(const extract::ExtractionResult& result) {
    details::ProbeServices probe;
    probe.http = &m_http;
    probe.policy = probe.policy.limitedTo(result.reach);
    probe.policy.kind = platform::FetchKind::Picture;
    probe.foundIn = m_lists.FoundIn;
    return probe;
}

void PageListing::printPictureDetails(const extract::ExtractionResult& result) {
    const core::Post post = platform::PostTo(&m_context);
    // The job gets its own copies of the result and the addresses, since it runs on after this
    // method has returned.
    m_job.start([this, result, addresses = m_lists.PictureList->entries(),
                 probe = probeServices(result), post](std::stop_token stop) mutable {
        probe.stop = stop;
        // Held by a shared pointer, so copying the posted call does not copy the details.
        auto found = std::make_shared<std::vector<details::PictureDetails>>(
            details::ProbeAll(addresses, probe));
        post([this, result, addresses, found] {
            if (m_ended)
                return;
            // Details are matched to addresses by index, so ProbeAll has to give one entry for
            // each address, in the same order.
            for (size_t i = 0; i < addresses.size(); ++i)
                m_output.print(m_request.json ? PictureLine(m_address, addresses[i], (*found)[i])
                                              : TerminalAddress(addresses[i]) + '\t' +
                                                    details::DetailsFields((*found)[i]));
            finishListing(result);
        });
    });
}

// Saves every found item as save-all does, on a worker, then prints each outcome. With a
// picture filter, the pictures are probed first and only those it keeps are saved.
void PageListing::saveAll(const extract::ExtractionResult& result) {
    const auto& list =
        m_request.kind == ExtractKind::Pictures ? *m_lists.PictureList : *m_lists.FlashList;
    save::BatchServices batch = SaveServicesFor(m_http, m_target, m_request.kind, result.reach);
    batch.foundIn = m_lists.FoundIn;
    // Read once before the job starts, so the page's names carry the day the save began, even if
    // probing runs past midnight.
    const std::string date = core::LocalDate(core::Clock::system());
    const core::Post post = platform::PostTo(&m_context);
    // Goes through post, so saveProgress is called from the event loop and not from the saving
    // thread; a count that arrives after the end is dropped.
    batch.progress = [this, post](size_t done, size_t total) {
        post([this, done, total] {
            if (!m_ended && m_output.saveProgress)
                m_output.saveProgress(done, total);
        });
    };
    // Stays empty without a filter, and the job then saves the whole list unprobed.
    std::optional<details::ProbeServices> probe;
    if (m_request.filter)
        probe = probeServices(result);
    m_job.start([this, addresses = list.entries(), groups = m_lists.PictureGroups, batch, probe,
                 filter = m_request.filter, names = m_request.nameTemplate,
                 folders = m_request.folders, root = m_target.folder, date, page = result.page,
                 post](std::stop_token stop) mutable {
        batch.stop = stop;
        if (probe) {
            probe->stop = stop;
            const auto found = details::ProbeAll(addresses, *probe);
            std::vector<std::string> chosen; // in page order: the filter sets no other
            // The choice comes back as indexes into addresses: with 0 and 2 chosen of three, the
            // first and third are kept.
            for (size_t i : details::ChoosePictures(addresses, found, groups, *filter).saved)
                chosen.push_back(addresses[i]);
            // Replaced before the names are made, because SaveBatch takes addresses and names as
            // matching lists.
            addresses = std::move(chosen);
        }
        const save::PageSaveNames named = save::NamesForPage(addresses, names, folders, page, date);
        const std::string folder =
            platform::EnsureFolder(platform::PathInFolder(root, named.subfolder));
        auto outcomes = std::make_shared<std::vector<save::SaveOutcome>>(
            save::SaveBatch(addresses, named.names, folder, batch));
        post([this, outcomes] { printOutcomes(*outcomes); });
    });
}

void PageListing::printOutcomes(const std::vector<save::SaveOutcome>& outcomes) {
    if (m_ended)
        return;
    for (const auto& outcome : outcomes) {
        // Only Failed counts against the exit code; Same and Skipped do not. A failure noted
        // earlier by printFailures stays.
        m_someFailed = m_someFailed || outcome.kind == save::SaveOutcome::Kind::Failed;
        m_output.print(OutcomeText(outcome, m_request.json));
    }
    end(m_someFailed ? kSomeItemsFailed : kSucceeded);
}

void PageListing::end(int code, const std::string& reason) {
    if (m_ended)
        return;
    // Set before the callback, so a stop or a second end that it sets off cannot report the page
    // twice.
    m_ended = true;
    if (!reason.empty())
        m_output.complain(reason);
    m_onEnded(code);
}

} // namespace pg::cli
