#pragma once

#include <QtGlobal>

#include <atomic>

namespace ws::tds {

// The memory the sessions may hold at once for what their clients send: the messages being
// received and the reading of batches. Shared by the sessions' threads; what does not fit is
// refused, so that clients cannot make the server grow.
class MemoryBudget {
public:
    explicit MemoryBudget(qint64 bytes);

    // A part of the budget held by one message or batch, given back when it goes.
    class Share {
    public:
        Share() = default;
        explicit Share(MemoryBudget* budget);
        Share(Share&& other) noexcept;
        Share& operator=(Share&& other) noexcept;
        ~Share();

        // Holds `bytes` in all; false (and nothing more held) when the budget has no room.
        bool holdUpTo(qint64 bytes);
        qint64 held() const { return amount; }

    private:
        void giveBack();

        MemoryBudget* budget = nullptr;
        qint64 amount = 0;
    };

    Share share() { return Share(this); }
    qint64 inUse() const { return used.load(); }

private:
    bool take(qint64 bytes);

    const qint64 total;
    std::atomic<qint64> used{0};
};

} // namespace ws::tds
