#pragma once

// The Lua scripts a shared crawl runs in Redis. Each reads and changes several keys of one
// crawl as one step, so two workers never take one page or one name; each reads the time
// from the server (TIME), never from a worker's clock. ARGV[1] is the crawl's key prefix.

namespace pg::crawl::scripts {

// ARGV: prefix, most pages known, then for each page: depth, address, host, the host's pause
// in ms. Returns 1 or 0 for each page: queued, or known already (or too many known).
extern const char* const kOffer;

// ARGV: prefix, worker, lease ms, most pages, pages of a host at once, most tries.
// Returns {what, abandoned pages, ...}: {"page", …, address, depth}, {"wait", …, ms} or
// {"over", …}. Leases run out first: their pages are queued again, or given up.
extern const char* const kTake;

// ARGV: prefix, worker, address, "failed" or "done". 1 when the page was this worker's.
extern const char* const kFinish;

// ARGV: prefix, worker, address. This worker's page has started: the host's pause runs from
// now (until then the page held the host).
extern const char* const kStarted;

// ARGV: prefix, worker, addresses. Each of this worker's is queued again at the front.
extern const char* const kHandBack;

// ARGV: prefix, worker, lease ms, addresses. Leases of this worker's pages run again from now.
extern const char* const kRenew;

// ARGV: prefix, host, ms. No page of the host starts within ms from now.
extern const char* const kHold;

// ARGV: prefix, host, ms. Starts of the host's pages at least ms apart.
extern const char* const kSlow;

// ARGV: prefix, most items, page, items. 1 or 0 for each: found first by this page (now, or
// on an earlier run of it whose worker stopped), or by another; then 1 when items were left
// out for the bound.
extern const char* const kFirstFound;

// ARGV: prefix, worker, digest, path. Bytes about to be kept at path: the path another worker
// keeps them at, or nothing when they are now this worker's (at this path).
extern const char* const kKeep;

// ARGV: prefix. {queued, running, done, failed, items, saved, workers of the last minute}.
extern const char* const kCounts;

} // namespace pg::crawl::scripts
