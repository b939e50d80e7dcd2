#pragma once

// Lets a call queued for later tell whether its owner still lives. The owner holds a Lifeline
// and ends it first thing as it goes; each call carries a Watch. Watches may be copied on any
// thread; only the owner's thread ends the lifeline or asks a watch for the owner, so an owner
// a watch hands out lives until that call returns.

#include <memory>

namespace pg::core {

template <class Owner> class Lifeline {
public:
    explicit Lifeline(Owner* owner) : m_owner(std::make_shared<Owner*>(owner)) {}
    Lifeline(const Lifeline&) = delete;
    Lifeline& operator=(const Lifeline&) = delete;

    class Watch {
    public:
        Watch() = default;
        // The owner, or nullptr once it has ended.
        Owner* owner() const {
            const auto owner = m_owner.lock();
            return owner ? *owner : nullptr;
        }

    private:
        friend class Lifeline;
        explicit Watch(std::weak_ptr<Owner*> owner) : m_owner(std::move(owner)) {}
        std::weak_ptr<Owner*> m_owner;
    };

    Watch watch() const { return Watch(m_owner); }
    // From now on every watch says the owner is gone.
    void end() { m_owner.reset(); }

private:
    std::shared_ptr<Owner*> m_owner;
};

} // namespace pg::core
