/*
 * Keeps a list of app rows and shows a window of them that follows the scrollbar. Rows come from
 * fixedApps at start and from _currentDesc at each fill, and both go through addRow, which pairs
 * the built row with its store action. onUpdate then places and shows or hides them every frame,
 * so code that changes rows_ need not lay them out. A row's index in rows_ is also the number
 * OpenApp takes, so the two must stay in step.
 */
#include "game/promotion/MoreAppsHandler.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/services/AppServices.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace game::promotion {

using namespace platform;

MoreAppsHandler::MoreAppsHandler() : CrossPromoHandler(moreAppsFeed) {
    operation("OpenMoreApps", [this] { OpenMoreApps(); });
    operation("CloseMoreApps", [this] { CloseMoreApps(); });
    operation("OpenApp", [this](int row) { OpenApp(row); });
}

void MoreAppsHandler::onStart() {
    if (moreAppsButton) moreAppsButton->setActive(false);
    // The fixed rows go in before the base onStart, because a fill clears the list; added later,
    // they could end up behind the descriptor's rows.
    for (const auto& app : fixedApps)
        addRow(app.title, app.id, nullptr);
    showButton();
    CrossPromoHandler::onStart();
}

void MoreAppsHandler::onUpdate() {
    const int n = rows();
    const int visible = std::max(1, visibleRows);
    // The number of rows that do not fit is also the number of scroll positions past the first.
    // With 10 rows and 4 visible, 6 are hidden and the scrollbar has 7 steps; at value 0.5 the
    // first row shown is 3 and the last is 6. A wheel movement of 1 changes the value by 1/6,
    // which is one row.
    const int hidden = std::max(0, n - visible);
    if (scrollbar) {
        scrollbar->gameObject().setActive(hidden > 0);
        if (scrollbar->steps() != hidden + 1) scrollbar->setSteps(hidden + 1);
        const float wheel = input().scroll();
        if (wheel != 0.0f && hidden > 0 && moreAppsPanel && moreAppsPanel->activeInHierarchy())
            scrollbar->setValue(scrollbar->value() - wheel / static_cast<float>(hidden));
    }
    const float at = scrollbar && hidden > 0 ? scrollbar->value() : 0.0f;
    const int first = static_cast<int>(std::lround(at * static_cast<float>(hidden)));
    for (int i = 0; i < n; ++i) {
        GameObject& row = *rows_[static_cast<std::size_t>(i)].row.root;
        const bool shown = i >= first && i < first + visible;
        if (row.activeSelf() != shown) row.setActive(shown);
        // Positions count from the first visible row, so that row sits at 0 and the next at
        // rowHeight.
        if (auto* rect = row.get<ui::UiRect>())
            rect->def.position.y = static_cast<float>(i - first) * rowHeight;
    }
}

void MoreAppsHandler::OpenMoreApps() {
    if (moreAppsPanel) moreAppsPanel->setActive(true);
}

void MoreAppsHandler::CloseMoreApps() {
    if (moreAppsPanel) moreAppsPanel->setActive(false);
}

void MoreAppsHandler::OpenApp(int row) {
    if (row < 0 || row >= rows()) {
        error("there is no row {} to open", row);
        return;
    }
    rows_[static_cast<std::size_t>(row)].open();
}

std::vector<std::string> MoreAppsHandler::titles() const {
    std::vector<std::string> out;
    for (const auto& r : rows_)
        out.push_back(r.row.title ? r.row.title->text() : std::string());
    return out;
}

bool MoreAppsHandler::fill() {
    clearRows();
    const auto& items = _currentDesc->Items;
    if (items.empty()) {
        // The rows are already cleared, so this hides the button.
        showButton();
        error("the descriptor lists no apps; there is nothing to show");
        return false;
    }
    const auto files = utils();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const AppItem& item = items[static_cast<std::size_t>(i)];
        // Skipping the running app shifts the rows against the items: if it is item 1, item 2
        // becomes row 1. The icon is therefore loaded by i, while addRow takes the row index from
        // rows().
        if (item.Id == services::AppServices::packageId()) continue;
        std::string why;
        auto icon = files.GetSprite(i, why);
        if (!icon) error("icon {} cannot be shown: {}", i, why);
        addRow(item.AppTitle, item.Id, std::move(icon));
    }
    showButton();
    return true;
}

void MoreAppsHandler::clearRows() {
    for (auto& r : rows_) {
        r.row.root->setActive(false);
        scene().destroy(*r.row.root);
    }
    rows_.clear();
    if (scrollbar) scrollbar->setValue(0.0f);
}

void MoreAppsHandler::addRow(const std::string& title, const std::string& appId,
                             std::shared_ptr<const ui::Sprite> icon) {
    if (!rowBuilder) {
        error("the layout gave no way to build a row");
        return;
    }
    // rows() is the index this row gets when it is pushed below, so the builder can bind its
    // button to it.
    Row row = rowBuilder(*this, rows());
    // A row without a root is not kept, because onUpdate and clearRows dereference root without a
    // test.
    if (!row.root) return;
    if (row.title) row.title->setText(title);
    if (row.icon) {
        row.icon->setSprite(icon);
        row.icon->gameObject().setActive(icon != nullptr);
    }
    rows_.push_back({std::move(row), getBtnAction(appId)});
}

void MoreAppsHandler::showButton() {
    if (moreAppsButton) moreAppsButton->setActive(!rows_.empty());
}

}  // namespace game::promotion
