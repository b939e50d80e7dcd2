/*
 * Turns a click in a report or a save-all into one SaveRequest, hands it to the Saver, and turns
 * the outcomes into hints, messages and log lines. Both ways take their addresses from the
 * extraction's lists, or from the items the caller chose, and both return as soon as the request
 * is queued. What the outcome callbacks need is therefore captured by value. The preview path and
 * the real save get their names from the same NamesForPage, so they agree.
 */
#include "save/save_flows.h"

#include "core/clock.h"
#include "platform/file_io.h"
#include "save/click_rules.h"
#include "save/failure_text.h"

namespace pg::save {

namespace {

// What a save from a report's list keeps: pictures from the picture list, Flash movies from the
// Flash list, anything from the other list.
SavedKind SavedKindOf(std::optional<extract::ListKind> list) {
    // An empty `list` equals neither kind, so it falls through to Any, as the other list does.
    return list == extract::ListKind::Picture ? SavedKind::Picture
           : list == extract::ListKind::Flash ? SavedKind::Flash
                                              : SavedKind::Any;
}

} // namespace

SaveFlows::SaveFlows(SaverServices services, const extract::PageLists* lists, SaveFlowView& view)
    : m_lists(lists), m_view(view), m_saver(std::move(services)) {}

// Kept until the next report is shown. Before the first call m_reportList is empty, and clicks are
// ignored.
void SaveFlows::reportShown(extract::ListKind kind, platform::PageReach reach) {
    m_reportList = kind;
    m_reportReach = reach;
}

std::optional<std::string>
SaveFlows::saveClicked(const ClickedItem& click,
                       const std::function<std::optional<std::string>()>& folderOfBox,
                       long long maxBytes) {
    // The null check on m_lists has to stand before listsExist(). A click turned away here leaves
    // no hint and no log line.
    if (m_extracting || !m_reportList || !m_lists || !m_lists->listsExist())
        return std::nullopt;
    const auto value = ClickedValue(click.tagName, click.href, click.src);
    if (!value)
        return std::nullopt;
    // From here on the address is the one ListedAddress gives back, not the value of the click.
    const auto address = ListedAddress(*value, m_lists->listOf(*m_reportList));
    if (!address) {
        m_view.log("not saved, as the report's list does not hold it: " + *value, false);
        return std::nullopt;
    }
    // Asked only once the address is known to be listed, so a click that saves nothing never runs
    // the callback. An empty callback counts as no folder.
    const auto folder = folderOfBox ? folderOfBox() : std::nullopt;
    if (!folder) {
        m_view.showHint(kSaveFailedHint + *address);
        return std::nullopt;
    }
    // This only queues the save. The folder is returned before the download has ended, whatever
    // its outcome will be.
    saveAddress(*address, *folder, maxBytes);
    return folder;
}

void SaveFlows::saveAddress(const std::string& address, const std::string& folder,
                            long long maxBytes) {
    SaveRequest request;
    request.addresses = {address};
    request.folder = folder;
    // Makes the Saver use SaveAddress instead of a batch, so progress comes in bytes rather than
    // in addresses.
    request.single = true;
    request.reach = m_reportReach;
    request.maxBytes = maxBytes;
    // Only the picture list asks for pictures. Flash is fetched as Any, and the check on the kept
    // bytes is left to `saved`.
    request.kind = m_reportList == extract::ListKind::Picture ? platform::FetchKind::Picture
                                                              : platform::FetchKind::Any;
    request.saved = SavedKindOf(m_reportList);
    // Copied out because the request is moved away below, and because another report may be on
    // show when the outcome arrives.
    const SavedKind saved = request.saved;
    request.foundIn = m_lists->FoundIn;
    m_saver.enqueue(
        std::move(request),
        [this](long long done, long long total) { m_view.showDownloadProgress(done, total); },
        [this, saved](const std::vector<SaveOutcome>& outcomes) {
            // One address was asked for, and Saver::run adds one outcome for each, so front()
            // exists.
            const SaveOutcome& outcome = outcomes.front();
            if (outcome.kind == SaveOutcome::Kind::Saved) {
                const std::string hint = kSavedToHint + outcome.path;
                m_view.showHint(hint);
                m_view.showMessage(hint);
            } else if (outcome.kind == SaveOutcome::Kind::Same) {
                m_view.showHint(kSameFileHint + outcome.path);
            } else if (outcome.kind == SaveOutcome::Kind::Skipped && !outcome.reason.empty()) {
                const char* text =
                    saved == SavedKind::Flash ? kNotFlashMessage : kNotPictureMessage;
                m_view.showHint(text);
                m_view.showMessage(text);
            } else if (outcome.kind == SaveOutcome::Kind::Failed) {
                m_view.log("save failed: " + outcome.reason, true);
                m_view.showHint(FailedSaveHint(outcome));
            }
            // Runs for every outcome, also for a skipped one without a reason, which shows nothing
            // else.
            m_view.refreshSavedList();
        });
}

// Makes the same Subfolder call as NamesForPage, so the folder written to matches the subfolder in
// the preview.
std::string SaveAllFolder(const SaveAllTarget& target) {
    return platform::PathInFolder(target.folder, Subfolder(target.folders, target.page));
}

std::vector<std::string> SaveFlows::itemsOf(const SaveAllTarget& target) const {
    // A choice that is present but empty still wins: filters that leave nothing save nothing, not
    // the whole list.
    if (target.chosen)
        return *target.chosen;
    if (!m_lists || !m_lists->listsExist())
        return {};
    return m_lists
        ->listOf(target.pictures ? extract::ListKind::Picture : extract::ListKind::Flash)
        .entries();
}

std::optional<std::string> SaveFlows::firstSavedPath(const SaveAllTarget& target) const {
    const std::vector<std::string> items = itemsOf(target);
    if (items.empty())
        return std::nullopt;
    // The first item alone is enough: a new namer gives it place 1, and no earlier name can force
    // a number on it.
    const PageSaveNames named = NamesForPage({items.front()}, target.names, target.folders,
                                             target.page, core::LocalDate(core::Clock::system()));
    if (!named.names.front())
        return std::nullopt;
    return platform::PathInFolder(named.subfolder, *named.names.front());
}

void SaveFlows::saveAll(const SaveAllTarget& target, std::function<void()> then) {
    std::vector<std::string> addresses = itemsOf(target);
    // Shared by both ways out. With nothing to save it runs at once; otherwise it runs from the
    // outcomes callback, and not at all if the flows end before that.
    auto finish = [this, then = std::move(then)] {
        m_view.refreshSavedList();
        if (then)
            then();
    };
    if (addresses.empty()) {
        if (target.notChosen > 0)
            m_view.showHint(BatchSummary({}, target.notChosen));
        finish();
        return;
    }
    // Has to come before the addresses are moved into the request below.
    PageSaveNames named = NamesForPage(addresses, target.names, target.folders, target.page,
                                       core::LocalDate(core::Clock::system()));
    SaveRequest request;
    request.addresses = std::move(addresses);
    request.folder = SaveAllFolder(target);
    request.names = std::move(named.names);
    request.reach = target.reach;
    request.maxBytes = target.maxBytes;
    request.kind = target.pictures ? platform::FetchKind::Picture : platform::FetchKind::Any;
    request.saved =
        SavedKindOf(target.pictures ? extract::ListKind::Picture : extract::ListKind::Flash);
    request.foundIn = m_lists->FoundIn;
    m_saver.enqueue(
        std::move(request),
        [this](long long done, long long total) { m_view.showDownloadProgress(done, total); },
        [this, finish, notChosen = target.notChosen](const std::vector<SaveOutcome>& outcomes) {
            for (const auto& outcome : outcomes) {
                if (outcome.kind == SaveOutcome::Kind::Failed)
                    m_view.log("save failed: " + outcome.reason, true);
            }
            // The hint is set before finish(), so `then` runs last and may replace it.
            m_view.showHint(BatchSummary(outcomes, notChosen));
            finish();
        });
}

} // namespace pg::save
