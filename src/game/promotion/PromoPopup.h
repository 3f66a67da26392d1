// When the cross-promotion pop-up opens: on the third visit of the main menu in a run
// (or the first one after it in which the pop-up has an app to show), once a run. Its
// close control and its OK button close it again.
#pragma once

#include "game/promotion/RunFlag.h"
#include "game/promotion/SelfCrossPromotionHandler.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <memory>

namespace game::promotion {

class PromoPopup : public platform::Component {
public:
    static constexpr int kOpensOnVisit = 3;

    std::shared_ptr<SelfCrossPromotionHandler> handler;
    std::shared_ptr<platform::GameObject> PromoWindow;

    static inline RunCounter menuVisits;
    static inline RunFlag shownThisRun;

    PromoPopup();
    void onStart() override;
    void onUpdate() override;
    void ClosePromoPopup();

private:
    int visit_ = 0;
};

// Keeps target hidden until the handler's first fill has put something on screen.
class RevealWhenFilled : public platform::Component {
public:
    std::shared_ptr<CrossPromoHandler> handler;
    std::shared_ptr<platform::GameObject> target;

    void onStart() override;
    void onUpdate() override;
};

}  // namespace game::promotion
