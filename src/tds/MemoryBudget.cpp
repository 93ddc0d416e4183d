/*
 * Counts bytes taken from a fixed total with one atomic counter, so sessions on many threads can
 * take and return memory without a lock. A Share records what it took and returns all of it when
 * it is reassigned or destroyed.
 */
#include "tds/MemoryBudget.h"

#include <utility>

namespace ws::tds {

MemoryBudget::MemoryBudget(qint64 bytes)
    : total(bytes)
{
}

bool MemoryBudget::take(qint64 bytes)
{
    // When the exchange fails, `now` is reloaded with the current count, so the room check is
    // redone against it.
    qint64 now = used.load();
    do {
        if (now + bytes > total)
            return false;
    } while (!used.compare_exchange_weak(now, now + bytes));
    return true;
}

MemoryBudget::Share::Share(MemoryBudget* budget)
    : budget(budget)
{
}

MemoryBudget::Share::Share(Share&& other) noexcept
    : budget(std::exchange(other.budget, nullptr))
    , amount(std::exchange(other.amount, 0))
{
}

MemoryBudget::Share& MemoryBudget::Share::operator=(Share&& other) noexcept
{
    if (this != &other) {
        giveBack();
        budget = std::exchange(other.budget, nullptr);
        amount = std::exchange(other.amount, 0);
    }
    return *this;
}

MemoryBudget::Share::~Share()
{
    giveBack();
}

bool MemoryBudget::Share::holdUpTo(qint64 bytes)
{
    if (bytes <= amount)
        return true;
    // Only the growth is taken: a share holding 100 bytes that asks for 250 takes 150 more.
    if (!budget || !budget->take(bytes - amount))
        return false;
    amount = bytes;
    return true;
}

void MemoryBudget::Share::giveBack()
{
    if (budget)
        budget->used.fetch_sub(amount);
    amount = 0;
}

} // namespace ws::tds
