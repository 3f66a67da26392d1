// The native ad card of the garage: like the pop-up, one random app with its icon and a
// play button, from a feed of its own (files "Quenda_NativeAds.json", "NativeAds_<i>.png",
// log prefix "NativeAds: ").
#pragma once

#include "game/promotion/RandomAppPromo.h"

namespace game::promotion {

class NativeAdsHandler : public RandomAppPromo {
public:
    NativeAdsHandler() : RandomAppPromo(nativeAdsFeed) {}

    static inline RunFlag _updatesChecked;

protected:
    RunFlag& updatesChecked() override { return _updatesChecked; }
};

}  // namespace game::promotion
