#pragma once

// Reads JSON as a stream of events instead of a tree, for JSON that comes from outside (a
// browser's session file, a local port's answer): whatever its depth or size, a read costs
// only what its handler keeps, never recurses, and can be stopped. nlohmann-json's event
// parser does the lexing; this adds the depth limit, the stop and the bookkeeping of where in
// the document a value stands.

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace pg::platform {

class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonEvents : public nlohmann::json_sax<nlohmann::json> {
public:
    // An open object or array: what the handler made of it, and the last key read in it (an
    // object's), cut to 64 bytes: the keys that matter are short.
    struct Container {
        int role = 0;
        bool isArray = false;
        std::string key;
    };

    // Parses the text, calling the handler's hooks; throws JsonReadError when the text is no
    // JSON, nests deeper than `maxDepth`, or `stop` was requested.
    void read(std::string_view text, int maxDepth, std::stop_token stop = {}) {
        m_maxDepth = maxDepth;
        m_stop = std::move(stop);
        const bool whole = nlohmann::json::sax_parse(text, this);
        if (m_failure)
            throw JsonReadError(*m_failure);
        if (!whole)
            throw JsonReadError("the text is no JSON");
    }

protected:
    // The role of a container opening inside `parent` (nullptr at the top).
    virtual int roleOf(const Container* parent, bool isArray) = 0;
    // A string, number or other scalar inside `in` (under in.key for an object).
    virtual void onString(const Container& /*in*/, string_t& /*value*/) {}
    virtual void onNumber(const Container& /*in*/, double /*value*/) {}
    // A container closes, after everything in it was read.
    virtual void onClose(const Container& /*closing*/) {}

private:
    bool open(bool isArray) {
        if (static_cast<int>(m_open.size()) >= m_maxDepth)
            return fail("the text nests deeper than " + std::to_string(m_maxDepth) + " levels");
        const int role = roleOf(m_open.empty() ? nullptr : &m_open.back(), isArray);
        m_open.push_back({role, isArray, {}});
        return checkStop();
    }
    bool close() {
        if (!m_open.empty()) {
            onClose(m_open.back());
            m_open.pop_back();
        }
        return checkStop();
    }
    bool number(double value) {
        if (!m_open.empty())
            onNumber(m_open.back(), value);
        return checkStop();
    }
    bool checkStop() {
        // A stop is looked for every few thousand events: often enough, and cheap.
        if (++m_events % 4096 == 0 && m_stop.stop_requested())
            return fail("the read was stopped");
        return true;
    }
    bool fail(std::string why) {
        m_failure = std::move(why);
        return false;
    }

public:
    bool null() override { return checkStop(); }
    bool boolean(bool) override { return checkStop(); }
    bool number_integer(number_integer_t value) override {
        return number(static_cast<double>(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        return number(static_cast<double>(value));
    }
    bool number_float(number_float_t value, const string_t&) override { return number(value); }
    bool string(string_t& value) override {
        if (!m_open.empty())
            onString(m_open.back(), value);
        return checkStop();
    }
    bool binary(binary_t&) override { return checkStop(); }
    bool start_object(std::size_t) override { return open(false); }
    bool key(string_t& value) override {
        if (!m_open.empty())
            m_open.back().key.assign(value, 0, 64);
        return checkStop();
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    std::vector<Container> m_open;
    int m_maxDepth = 64;
    std::stop_token m_stop;
    unsigned long m_events = 0;
    std::optional<std::string> m_failure; // why the read was ended early
};

} // namespace pg::platform
