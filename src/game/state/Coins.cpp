/*
 * Clamps a negative stored balance to 0 on reading and an overflowing sum to the largest int on
 * adding, each with an error line that names the caller.
 */
#include "game/state/Coins.h"

#include "game/state/Keys.h"
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"

#include <limits>

namespace game {

std::string Coins::text(long long amount) {
    return std::to_string(amount) + " xp";
}

int Coins::balance(const platform::store::PreferenceStore& store, std::string_view reader,
                   bool& warned) {
    const int stored = store.getInt(keys::TotalEarning, 0);
    if (stored >= 0) return stored;
    if (!warned)
        platform::log::error("{}: \"TotalEarning\" is {}, below 0; counting it as 0", reader,
                             stored);
    warned = true;
    return 0;
}

int Coins::add(int balance, int amount, std::string_view reader) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // The test subtracts because balance + amount could itself overflow, which is undefined for
    // int: with 32 bits and an amount of 100, the branch is taken from a balance of 2147483548 on.
    if (amount > 0 && balance > kMax - amount) {
        platform::log::error(
            "{}: {} + {} coins passes the largest balance; the balance stops at {}", reader,
            balance, amount, kMax);
        return kMax;
    }
    return balance + amount;
}

}  // namespace game
