/*
 * Works through a list of addresses with a fixed set of slots, each taking one page at a time.
 * next() gives a free slot the next address and starts its page run; extracted() hands the result
 * to a listing, or ends the page if there is none; pageEnded() records the exit code and queues
 * next() for the slot. The slots share m_next, the next address to hand out, and m_written, the
 * first page not yet ended, which decides whose output is held back.
 */
#include "cli/batch_run.h"

#include "browser/request_identity.h"
#include "cli/cli_runner.h"
#include "cli/page_slots.h"
#include "cli/terminal_text.h"
#include "core/typed_address.h"
#include "platform/app_paths.h"
#include "platform/file_io.h"

#include <algorithm>

namespace pg::cli {

namespace {

// The kinds that write into the picture folder: the style sheets they fetch are saved there.
bool SavesFiles(ExtractKind kind) {
    return kind == ExtractKind::Pictures || kind == ExtractKind::Flash || kind == ExtractKind::Css;
}

// How many pages a run loads at once (PagesAtOnce), never more than it has pages.
size_t JobsOf(const ExtractRequest& request) {
    // With 4 pages at once and 2 addresses this gives 2 slots; with no address it still gives 1,
    // as next() has to run once to finish the run.
    return std::max<size_t>(1, std::min(PagesAtOnce(request.jobs), request.urls.size()));
}

} // namespace

// m_held and m_ended get one entry for each address, so a page's index is valid in both for the
// whole run.
BatchRun::BatchRun(const ExtractRequest& request, SaveTarget target, std::ostream& out,
                   std::ostream& err, bool showProgress)
    : m_request(request), m_out(out), m_err(err), m_showProgress(showProgress && request.namePages),
      m_showSaveProgress(showProgress && request.saveAll), m_target(std::move(target)),
      m_tally(request.urls.size()), m_held(request.urls.size()),
      m_ended(request.urls.size(), false), m_http(browser::BrowserRequestIdentity()) {}

BatchRun::~BatchRun() {
    // The callbacks given to runs and listings hold this object by plain pointer, so the work is
    // stopped before the members go.
    for (auto& slot : m_slots) {
        if (slot->listing)
            slot->listing->stop();
        if (slot->run)
            slot->run->stop();
    }
}

void BatchRun::start() {
    // Checked before any slot exists, so an unusable folder ends the run without loading a page.
    if (SavesFiles(m_request.kind) &&
        !platform::IsWritableFolder(platform::EnsureFolder(m_target.folder)))
        return stop(kCannotRead, "cannot write into the folder " + m_target.folder);
    m_cookies.load(m_request.cookies);
    m_slots = MakeSlots<Slot>(JobsOf(m_request), m_request.timeoutSeconds, &m_context,
                              [this](Slot& slot) { timedOut(slot); });
    for (auto& slot : m_slots)
        next(*slot);
}

void BatchRun::stop(int code, const std::string& reason) {
    for (auto& slot : m_slots) {
        if (slot->listing)
            slot->listing->stop();
        if (slot->run)
            slot->run->stop();
    }
    complain({}, reason);
    finish(code);
}

// Runs from the event loop, never inside a page's own call, so the page before can go.
void BatchRun::next(Slot& slot) {
    // The listing was built from the run's lists, so it goes before the run.
    slot.listing.reset();
    slot.run.reset();
    if (m_finished)
        return;
    if (m_next == m_request.urls.size()) {
        // This slot's own run is already reset, so only the others count. A slot still busy with a
        // page comes here later itself, and the last one to do so ends the run.
        if (std::none_of(m_slots.begin(), m_slots.end(),
                         [](const auto& s) { return s->run != nullptr; }))
            finish(m_tally.exitCode());
        return;
    }
    slot.index = m_next++;
    PagePlan plan;
    plan.kind = m_request.kind;
    plan.documentPass = !m_request.textOnly;
    plan.scroll = m_request.scroll;
    plan.target = m_target;
    Slot* self = &slot;
    slot.run = std::make_unique<PageRun>(
        core::NormaliseTypedAddress(m_request.urls[slot.index]).address, std::move(plan), slot.page,
        m_http, [this, self](const PageResult& result) { extracted(*self, result); });
    drawProgress();
    // Started before the run, so that a page ending within start() finds the timer running and
    // stops it.
    slot.deadline.start();
    slot.run->start();
}

void BatchRun::extracted(Slot& slot, const PageResult& result) {
    const std::string& address = m_request.urls[slot.index];
    if (!result.extraction) {
        complain(address, result.failure);
        return pageEnded(slot, kCannotRead);
    }
    Slot* self = &slot;
    slot.listing = std::make_unique<PageListing>(
        m_request, address, m_target, slot.run->lists(), m_http, pageOutput(address, slot.index),
        [this, self](int code) { pageEnded(*self, code); });
    slot.listing->start(*result.extraction);
}

void BatchRun::pageEnded(Slot& slot, int code) {
    slot.deadline.stop();
    m_tally.pageEnded(code);
    m_ended[slot.index] = true;
    flushEnded();
    drawProgress();
    Slot* self = &slot;
    QTimer::singleShot(0, &m_context, [this, self] { next(*self); });
}

void BatchRun::flushEnded() {
    // Passes only an unbroken row of ended pages: if page 1 ends while page 0 is running, nothing
    // moves; once page 0 ends, both are passed.
    while (m_written < m_ended.size() && m_ended[m_written]) {
        m_out << m_held[m_written];
        // Swapping with an empty string gives the memory back, which clear() need not do.
        std::string().swap(m_held[m_written]);
        ++m_written;
    }
    m_out.flush();
}

void BatchRun::timedOut(Slot& slot) {
    if (slot.listing)
        slot.listing->stop();
    slot.run->stop();
    complain(m_request.urls[slot.index],
             "timed out after " + std::to_string(m_request.timeoutSeconds) + " s");
    pageEnded(slot, kCannotRead);
}

PageOutput BatchRun::pageOutput(const std::string& address, size_t index) {
    PageOutput output;
    output.print = [this, index, label = TerminalAddress(address)](std::string_view lines) {
        // The first page not ended yet writes at once; the others wait their turn.
        std::string text;
        // A JSON line names its page itself.
        if (!m_request.namePages || m_request.json) {
            text.append(lines).push_back('\n');
        } else {
            // Each line gets the label: "a\nb" becomes two lines, both starting with the address
            // and a tab. On the last line end is npos, and substr cuts the overlong count to what
            // is left.
            for (size_t from = 0;;) {
                const size_t end = lines.find('\n', from);
                text.append(label).append("\t").append(lines.substr(from, end - from));
                text.push_back('\n');
                if (end == std::string_view::npos)
                    break;
                from = end + 1;
            }
        }
        if (index == m_written)
            m_out << text;
        else
            m_held[index] += text;
    };
    output.complain = [this, address](const std::string& message) { complain(address, message); };
    output.saveProgress = [this](size_t done, size_t total) {
        if (!m_showSaveProgress)
            return;
        m_saveProgressText = "saved " + std::to_string(done) + " of " + std::to_string(total);
        drawProgress();
    };
    return output;
}

// A line on standard error; with more than one page it names its page.
void BatchRun::complain(const std::string& page, const std::string& message) {
    if (message.empty())
        return;
    m_status.complain(m_request.namePages ? page : std::string(), message);
    drawProgress();
}

void BatchRun::drawProgress() {
    // Once a save has reported, its text takes the place of the page tally, and it is drawn even
    // when page progress is off.
    const bool saving = !m_saveProgressText.empty();
    if ((!m_showProgress && !saving) || m_finished)
        return;
    m_status.show(saving ? m_saveProgressText : m_tally.progressText());
}

void BatchRun::finish(int code) {
    if (m_finished)
        return;
    // Set before EndRun, so that from here on next() starts no page, drawProgress() draws nothing
    // and a second finish() returns at once; the first exit code stands.
    m_finished = true;
    EndRun(m_slots, m_status, m_out, m_err, code);
}

} // namespace pg::cli
