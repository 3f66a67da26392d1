// The coin balance ("TotalEarning") as the screens read, show and change it.
//
// The store can hold what the game never writes (a negative balance from a
// damaged or edited store); the screens then treat the balance as 0 and say so
// once. A payment that would pass the largest balance stops there instead of
// wrapping round.
#pragma once

#include <string>
#include <string_view>

namespace platform::store {
class PreferenceStore;
}

namespace game {

class Coins {
public:
    // "2000 xp": the amount in decimal followed by " xp".
    static std::string text(long long amount);

    // The stored balance; a negative one reads as 0, with one error line per
    // reader (`warned` remembers that it was said).
    static int balance(const platform::store::PreferenceStore& store, std::string_view reader,
                       bool& warned);

    // balance + amount (amount ≥ 0), at most the largest int (an error line when it
    // stops there).
    static int add(int balance, int amount, std::string_view reader);
};

}  // namespace game
