/*
 * Lua texts that move a page address through a crawl's shared state. An address enters through
 * kOffer, waits in its host's list, is leased by kTake and leaves through kFinish; a lease that
 * runs out, or kHandBack, puts it back at the front of the list. The scripts keep several records
 * in step: a host's busy number rises and falls with its leases, and the queued count with the
 * lists. A host's next time is pushed a whole lease ahead when a page is taken, and release()
 * pulls it back. The macros paste shared Lua functions and the server's time in front of a
 * script's own text.
 */
#include "crawl/shared_crawl_scripts.h"

namespace pg::crawl::scripts {

// Keys under the prefix: seen (set of addresses), q:HOST (list of "depth<TAB>address"),
// ready (hosts with queued pages, by when their next page may start), next (by host: when),
// busy (by host: pages running), delay (by host: ms), lease (by address:
// "worker<TAB>depth<TAB>host"), expiry (addresses by when their lease runs out), tries (by
// address), count (queued, done, failed, items, saved), items (by item: the page that found
// it), workers (by when last
// heard), names:SUBFOLDER (set), bytes (by digest: "worker<TAB>path" of the file keeping them),
// robots:ORIGIN and robotslock:ORIGIN.

#define PG_NOW                                                                                     \
    "local t = redis.call('TIME')\n"                                                               \
    "local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)\n"

// Puts a host among the ready ones at the time its next page may start.
#define PG_READY                                                                                   \
    "local function ready(p, host)\n"                                                              \
    "  local at = redis.call('HGET', p .. 'next', host) or '0'\n"                                  \
    "  redis.call('ZADD', p .. 'ready', at, host)\n"                                               \
    "end\n"

// A page taken holds its host until it starts (or ends unstarted): then the host's next page
// may start a pause after now, at the latest.
#define PG_RELEASE                                                                                 \
    "local function release(p, host, now)\n"                                                       \
    "  local at = now + tonumber(redis.call('HGET', p .. 'delay', host) or '0')\n"                 \
    "  if tonumber(redis.call('HGET', p .. 'next', host) or '0') > at then\n"                      \
    "    redis.call('HSET', p .. 'next', host, at)\n"                                              \
    "    redis.call('ZADD', p .. 'ready', 'XX', at, host)\n"                                       \
    "  end\n"                                                                                      \
    "end\n"

// The bound is tested before SADD, so a refused address is not marked as seen. `known` grows
// inside the loop, which keeps the bound within one batch: with 99 of 100 known, two new addresses
// give 1 and 0. HSETNX lets a host's first pause stand, so a later offer cannot undo what kSlow
// raised. ZADD NX leaves a waiting host's time alone, and a host that had left `ready` comes back
// at its stored next time, so an emptied list does not cut its pause short.
const char* const kOffer = R"lua(
local p = ARGV[1]
local most = tonumber(ARGV[2])
local known = redis.call('SCARD', p .. 'seen')
local result = {}
for i = 3, #ARGV, 4 do
  local queued = 0
  if known < most and redis.call('SADD', p .. 'seen', ARGV[i + 1]) == 1 then
    known = known + 1
    queued = 1
    local host = ARGV[i + 2]
    redis.call('HSETNX', p .. 'delay', host, ARGV[i + 3])
    redis.call('RPUSH', p .. 'q:' .. host, ARGV[i] .. '\t' .. ARGV[i + 1])
    redis.call('HINCRBY', p .. 'count', 'queued', 1)
    local at = redis.call('HGET', p .. 'next', host) or '0'
    redis.call('ZADD', p .. 'ready', 'NX', at, host)
  end
  table.insert(result, queued)
end
return result
)lua";

// Lapsed leases are swept first, at most 100 a call; the rest still count as running, so the crawl
// is not yet over. With mostTries 2, a page is queued again after its first and second lapse and
// given up as failed at the third. Running pages count towards mostPages: with a bound of 10, 7
// ended and 3 running, nothing more is handed out, and "over" comes only once none runs. release()
// must come before ready(), which reads the time it lowered. Waiting on others takes 250 ms, or
// less when a lease ends sooner: 90 ms left gives 90.
const char* const kTake = PG_NOW PG_READY PG_RELEASE R"lua(
local p = ARGV[1]
local worker = ARGV[2]
local leaseMs = tonumber(ARGV[3])
local mostPages = tonumber(ARGV[4])
local perHost = tonumber(ARGV[5])
local mostTries = tonumber(ARGV[6])
redis.call('ZADD', p .. 'workers', now, worker)
local abandoned = {}
for _, address in ipairs(redis.call('ZRANGEBYSCORE', p .. 'expiry', '-inf', now, 'LIMIT', 0, 100)) do
  local lease = redis.call('HGET', p .. 'lease', address)
  redis.call('ZREM', p .. 'expiry', address)
  redis.call('HDEL', p .. 'lease', address)
  if lease then
    local depth, host = string.match(lease, '^[^\t]*\t([^\t]*)\t(.*)$')
    redis.call('HINCRBY', p .. 'busy', host, -1)
    release(p, host, now)
    if redis.call('HINCRBY', p .. 'tries', address, 1) > mostTries then
      redis.call('HINCRBY', p .. 'count', 'failed', 1)
      table.insert(abandoned, address)
    else
      redis.call('LPUSH', p .. 'q:' .. host, depth .. '\t' .. address)
      redis.call('HINCRBY', p .. 'count', 'queued', 1)
      ready(p, host)
    end
  end
end
local running = redis.call('ZCARD', p .. 'expiry')
local counts = redis.call('HMGET', p .. 'count', 'done', 'failed', 'queued')
local ended = tonumber(counts[1] or '0') + tonumber(counts[2] or '0')
local queued = tonumber(counts[3] or '0')
-- A page running elsewhere may yet queue more: ask again soon, or when its lease runs out.
local function waitForOthers()
  local wait = 250
  local first = redis.call('ZRANGE', p .. 'expiry', 0, 0, 'WITHSCORES')
  if first[2] then wait = math.max(1, math.min(wait, tonumber(first[2]) - now)) end
  return {'wait', abandoned, wait}
end
if queued <= 0 or ended + running >= mostPages then
  if running == 0 then return {'over', abandoned} end
  return waitForOthers()
end
local busyHost = false
for _, host in ipairs(redis.call('ZRANGEBYSCORE', p .. 'ready', '-inf', now, 'LIMIT', 0, 256)) do
  if tonumber(redis.call('HGET', p .. 'busy', host) or '0') < perHost then
    local entry = redis.call('LPOP', p .. 'q:' .. host)
    if entry then
      -- Held until the page starts, which sets the pause going.
      local at = now + leaseMs
      redis.call('HSET', p .. 'next', host, at)
      if redis.call('LLEN', p .. 'q:' .. host) > 0 then
        redis.call('ZADD', p .. 'ready', at, host)
      else
        redis.call('ZREM', p .. 'ready', host)
      end
      redis.call('HINCRBY', p .. 'busy', host, 1)
      redis.call('HINCRBY', p .. 'count', 'queued', -1)
      local depth, address = string.match(entry, '^([^\t]*)\t(.*)$')
      redis.call('HSET', p .. 'lease', address, worker .. '\t' .. depth .. '\t' .. host)
      redis.call('ZADD', p .. 'expiry', now + leaseMs, address)
      return {'page', abandoned, address, depth}
    end
    redis.call('ZREM', p .. 'ready', host)
  else
    busyHost = true
  end
end
if busyHost then return waitForOthers() end
-- Until the next host's pause is over; sooner while pages run, which may free a host held
-- by a page not yet started, or queue more.
local first = redis.call('ZRANGE', p .. 'ready', 0, 0, 'WITHSCORES')
if first[2] and running == 0 then
  return {'wait', abandoned, math.max(1, tonumber(first[2]) - now)}
end
if first[2] then
  return {'wait', abandoned, math.max(1, math.min(250, tonumber(first[2]) - now))}
end
return waitForOthers()
)lua";

// Reads a lease of this worker: its depth and host, or nothing.
#define PG_OWN_LEASE                                                                               \
    "local function ownLease(p, worker, address)\n"                                                \
    "  local lease = redis.call('HGET', p .. 'lease', address)\n"                                  \
    "  if not lease then return nil end\n"                                                         \
    "  local owner, depth, host = string.match(lease, '^([^\\t]*)\\t([^\\t]*)\\t(.*)$')\n"         \
    "  if owner ~= worker then return nil end\n"                                                   \
    "  redis.call('HDEL', p .. 'lease', address)\n"                                                \
    "  redis.call('ZREM', p .. 'expiry', address)\n"                                               \
    "  redis.call('HINCRBY', p .. 'busy', host, -1)\n"                                             \
    "  return depth, host\n"                                                                       \
    "end\n"

// A worker whose lease lapsed and went to another gets 0 and changes no count, so a page is not
// counted by both. ownLease() takes the page out of the running ones as the count named by ARGV[4]
// rises, which leaves the sum kTake compares with its bound unchanged. release() matters for a
// page that ended without having started, as its host is still held for the lease.
const char* const kFinish = PG_NOW PG_RELEASE PG_OWN_LEASE R"lua(
local p = ARGV[1]
local depth, host = ownLease(p, ARGV[2], ARGV[3])
if not depth then return 0 end
release(p, host, now)
redis.call('HINCRBY', p .. 'count', ARGV[4], 1)
redis.call('HDEL', p .. 'tries', ARGV[3])
return 1
)lua";

// Unlike a lapsed lease, a page handed back uses up none of its tries. Addresses no longer leased
// to this worker are skipped. Each goes to the front in turn, so A then B of one host are queued
// as B, A. ready() is needed since kTake drops a host from `ready` with its last queued page, and
// release() only moves hosts still there.
const char* const kHandBack = PG_NOW PG_READY PG_RELEASE PG_OWN_LEASE R"lua(
local p = ARGV[1]
for i = 3, #ARGV do
  local depth, host = ownLease(p, ARGV[2], ARGV[i])
  if depth then
    release(p, host, now)
    redis.call('LPUSH', p .. 'q:' .. host, depth .. '\t' .. ARGV[i])
    redis.call('HINCRBY', p .. 'count', 'queued', 1)
    ready(p, host)
  end
end
return 1
)lua";

// The owner is checked here without ownLease(), which would delete the lease of a page that is
// still running. Only the host's next time changes: with a lease of 600000 ms and a pause of 1000,
// a page taken at 0 and started at 200 moves it from 600000 to 1200.
const char* const kStarted = PG_NOW PG_RELEASE R"lua(
local p = ARGV[1]
local lease = redis.call('HGET', p .. 'lease', ARGV[3])
if not lease then return 0 end
local owner, depth, host = string.match(lease, '^([^\t]*)\t([^\t]*)\t(.*)$')
if owner ~= ARGV[2] then return 0 end
release(p, host, now)
return 1
)lua";

// The tab is part of the comparison, so worker "w1" does not match a lease of "w10". A lease
// already swept by kTake is not brought back. The worker is marked as heard from even when no
// addresses are given.
const char* const kRenew = PG_NOW R"lua(
local p = ARGV[1]
redis.call('ZADD', p .. 'workers', now, ARGV[2])
for i = 4, #ARGV do
  local lease = redis.call('HGET', p .. 'lease', ARGV[i])
  if lease and string.sub(lease, 1, #ARGV[2] + 1) == ARGV[2] .. '\t' then
    redis.call('ZADD', p .. 'expiry', now + tonumber(ARGV[3]), ARGV[i])
  end
end
return 1
)lua";

// The time only moves later: with the next start 1000 ms away, a hold of 500 changes nothing and
// one of 5000 moves it. XX keeps a host without queued pages out of `ready`; its stored time is
// picked up when a page is queued again.
const char* const kHold = PG_NOW R"lua(
local p = ARGV[1]
local host = ARGV[2]
local at = now + tonumber(ARGV[3])
if at > tonumber(redis.call('HGET', p .. 'next', host) or '0') then
  redis.call('HSET', p .. 'next', host, at)
  redis.call('ZADD', p .. 'ready', 'XX', at, host)
end
return 1
)lua";

// A pause only grows here: 500 leaves 1000 standing, 3000 replaces it. The next time already set
// is not touched; the new pause counts from the following release().
const char* const kSlow = R"lua(
local p = ARGV[1]
if tonumber(ARGV[3]) > tonumber(redis.call('HGET', p .. 'delay', ARGV[2]) or '0') then
  redis.call('HSET', p .. 'delay', ARGV[2], ARGV[3])
end
return 1
)lua";

// The page's own earlier finds are tested before the bound, so a repeated run gets 1 for them even
// when the record is full. With most 5, 4 known and three new items, the reply is 1, 0, 0 and then
// 1 for the bound. The items count is set from `known` rather than added to, so a repeat does not
// count twice.
const char* const kFirstFound = R"lua(
local p = ARGV[1]
local page = ARGV[3]
local most = tonumber(ARGV[2])
local known = redis.call('HLEN', p .. 'items')
local result = {}
local capped = 0
for i = 4, #ARGV do
  local first = 0
  if redis.call('HGET', p .. 'items', ARGV[i]) == page then
    first = 1 -- the page runs again, its first worker having stopped
  elseif known >= most then
    capped = 1
  elseif redis.call('HSETNX', p .. 'items', ARGV[i], page) == 1 then
    known = known + 1
    first = 1
  end
  table.insert(result, first)
end
redis.call('HSET', p .. 'count', 'items', known)
table.insert(result, capped)
return result
)lua";

// An entry of this worker's own is overwritten, so its latest path stands. Lua's false reaches the
// client as a null reply, which tells "keep it yourself" from a path.
const char* const kKeep = R"lua(
local p = ARGV[1]
local held = redis.call('HGET', p .. 'bytes', ARGV[3])
if held then
  local owner, path = string.match(held, '^([^\t]*)\t(.*)$')
  if owner ~= ARGV[2] then return path end
end
redis.call('HSET', p .. 'bytes', ARGV[3], ARGV[2] .. '\t' .. ARGV[4])
return false
)lua";

// The reply's order differs from HMGET's, with running put second. Running includes lapsed leases
// until a kTake sweeps them. Fields not yet written count as 0, and workers are those kTake or
// kRenew marked within 60000 ms.
const char* const kCounts = PG_NOW R"lua(
local p = ARGV[1]
local c = redis.call('HMGET', p .. 'count', 'queued', 'done', 'failed', 'items', 'saved')
return {tonumber(c[1] or '0'), redis.call('ZCARD', p .. 'expiry'), tonumber(c[2] or '0'),
        tonumber(c[3] or '0'), tonumber(c[4] or '0'), tonumber(c[5] or '0'),
        redis.call('ZCOUNT', p .. 'workers', now - 60000, '+inf')}
)lua";

#undef PG_NOW
#undef PG_READY
#undef PG_OWN_LEASE
#undef PG_RELEASE

} // namespace pg::crawl::scripts
