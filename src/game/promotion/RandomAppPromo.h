// A promo that shows one app of the list, chosen at random on every fill: its icon in
// PromoImage and a play button that opens exactly that app's store page. The running
// app itself, when chosen, hides the image but keeps its button.
//
// A fill whose chosen icon cannot be shown (missing, or not an image) stops with an
// error line: the image and the play button keep what the last good fill gave them.
#pragma once

#include "game/promotion/CrossPromoHandler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <functional>
#include <memory>

namespace game::promotion {

class RandomAppPromo : public CrossPromoHandler {
public:
    std::shared_ptr<platform::ui::Image> PromoImage;
    std::shared_ptr<platform::ui::Button> PlayBtn;  // bound to "OpenPromotedApp"

    // What the play button does: the action of the last good fill; nothing before one.
    void OpenPromotedApp();

protected:
    explicit RandomAppPromo(const PromoFeed& feed);
    bool fill() override;

private:
    std::function<void()> playAction_;
};

}  // namespace game::promotion
