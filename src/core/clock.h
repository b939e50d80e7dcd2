#pragma once

// The time of day, for the rooms that keep or compare it (the browser's load watcher, the
// trash's deletion dates): the system's in the program, one a test sets in tests.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

namespace pg::core {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1970.
    virtual std::int64_t nowMs() const = 0;

    // The system's clock.
    static const Clock& system();
};

class SystemClock : public Clock {
public:
    std::int64_t nowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

inline const Clock& Clock::system() {
    static const SystemClock clock;
    return clock;
}

// A clock that stands still until it is set or moved on.
class TestClock : public Clock {
public:
    explicit TestClock(std::int64_t ms = 0) : m_ms(ms) {}
    std::int64_t nowMs() const override { return m_ms; }
    void set(std::int64_t ms) { m_ms = ms; }
    void advance(std::int64_t ms) { m_ms += ms; }

private:
    std::atomic<std::int64_t> m_ms;
};

// The clock's time in the local time zone, written by strftime's `format`.
inline std::string LocalTimeText(const Clock& clock, const char* format) {
    const std::time_t seconds = static_cast<std::time_t>(clock.nowMs() / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

// The clock's day in the local time zone, as YYYY-MM-DD: how saved files' names give a date.
inline std::string LocalDate(const Clock& clock) {
    return LocalTimeText(clock, "%Y-%m-%d");
}

} // namespace pg::core
