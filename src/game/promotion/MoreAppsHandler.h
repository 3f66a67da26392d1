// The more-apps list of the main menu: a scrolling list of the publisher's apps behind a
// more-games button, each row an icon, a title and a store button.
//
// At start the button is hidden and the list holds the fixed apps of the layout; each
// fill clears it and adds a row for every app of the descriptor except the running app
// itself; the button shows whenever the list holds a row. Files "Quenda_MoreApps.json"
// and "MoreAppIcon_<i>.png", log prefix "MoreAppsPage: ". An app whose icon cannot be
// shown keeps its row, without the icon.
#pragma once

#include "game/promotion/CrossPromoHandler.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game::promotion {

class MoreAppsHandler : public CrossPromoHandler {
public:
    struct FixedApp {
        std::string title;
        std::string id;
    };
    // What the layout makes of one row; its store button is bound to OpenApp(index).
    struct Row {
        std::shared_ptr<platform::GameObject> root;
        std::shared_ptr<platform::ui::Image> icon;
        std::shared_ptr<platform::ui::Text> title;
    };
    using RowBuilder = std::function<Row(MoreAppsHandler& handler, int index)>;

    std::shared_ptr<platform::GameObject> moreAppsButton;
    std::shared_ptr<platform::GameObject> moreAppsPanel;  // the list's window
    std::shared_ptr<platform::GameObject> content;        // the rows' parent
    std::shared_ptr<platform::ui::Scrollbar> scrollbar;
    std::vector<FixedApp> fixedApps;
    RowBuilder rowBuilder;
    float rowHeight = 110.0f;
    int visibleRows = 4;

    static inline RunFlag _updatesChecked;

    MoreAppsHandler();
    void onStart() override;
    // Places the rows the scrollbar (or the mouse wheel) points at.
    void onUpdate() override;

    void OpenMoreApps();
    void CloseMoreApps();
    // The store page of the app in that row.
    void OpenApp(int row);

    int rows() const { return static_cast<int>(rows_.size()); }
    // The titles of the rows, in order.
    std::vector<std::string> titles() const;

protected:
    RunFlag& updatesChecked() override { return _updatesChecked; }
    bool fill() override;

private:
    struct Listed {
        Row row;
        std::function<void()> open;
    };
    void clearRows();
    void addRow(const std::string& title, const std::string& appId,
                std::shared_ptr<const platform::ui::Sprite> icon);
    void showButton();

    std::vector<Listed> rows_;
};

}  // namespace game::promotion
