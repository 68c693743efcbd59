#include "presentation/widgets/center/tab_flows.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "domain/models/text_trimming.h"
#include "presentation/kit/common_texts.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/tab_strip_texts.h"

namespace {

enum class CloseDecision { saveAndClose, closeWithoutSave, cancel };

// The menu opens at the pointer; near the window's right or bottom edge it opens to the other
// side of the pointer, and it never leaves the window.
QPoint menuPosition(const QWidget* window, QSize menuSize, QPoint pointer) {
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const auto place = [](int at, int size, int low, int high) {
        if (at + size > high) {
            at -= size;
        }
        return std::clamp(at, low, std::max(low, high - size));
    };
    return {place(pointer.x(), menuSize.width(), area.left(), area.left() + area.width()),
            place(pointer.y(), menuSize.height(), area.top(), area.top() + area.height())};
}

}  // namespace

TabFlows::TabFlows(QWidget* context) : QObject(context), context_(context) {
    menuActions_ = {
        addMenuAction(TabStripTexts::closeTab(), &TabFlows::closeMenuTab),
        addMenuAction(TabStripTexts::renameTab(), &TabFlows::renameMenuTab),
        addMenuAction(TabStripTexts::saveWorkspace(), &TabFlows::saveMenuTab),
        addMenuAction(TabStripTexts::duplicateTab(), &TabFlows::duplicateMenuTab),
    };
    // One menu for every opening, like its entries. Qt 6.4 keeps the accessible interface of a
    // menu entry per action (getOrCreateMenu in qaccessiblemenu.cpp) with the menu it was first
    // asked through as its owner, and answers as invalid once that menu is gone: a menu made anew
    // for each opening over the same actions shows its entries to assistive technology the first
    // time only.
    menu_ = new QMenu(context_);
    menu_->setObjectName(QStringLiteral("tabContextMenu"));
    // Dismissing the menu triggers nothing, so nothing follows.
    menu_->addActions(menuActions_);
}

QAction* TabFlows::addMenuAction(const QString& text, void (TabFlows::*run)()) {
    auto* action = new QAction(text, this);
    connect(action, &QAction::triggered, this, run);
    return action;
}

void TabFlows::closeMenuTab() {
    if (menuTab_) {
        confirmClose(menuTab_->id, menuSnapshot_);
    }
}

void TabFlows::renameMenuTab() {
    if (menuTab_) {
        showRenameDialog(menuTab_);
    }
}

void TabFlows::saveMenuTab() {
    if (menuTab_) {
        emit saveWorkspaceRequested(menuTab_->id);
    }
}

void TabFlows::duplicateMenuTab() {
    if (menuTab_) {
        emit duplicateRequested(menuTab_->id);
    }
}

void TabFlows::showContextMenu(const TabModelPtr& tab, const TabList& snapshot, QPoint globalPos) {
    menuTab_ = tab;
    menuSnapshot_ = snapshot;
    menu_->ensurePolished();
    menu_->popup(menuPosition(context_->window(), menu_->sizeHint(), globalPos));
}

void TabFlows::showRenameDialog(const TabModelPtr& tab) {
    auto* dialog = new MaterialDialog(context_, TabStripTexts::renameTitle());
    dialog->setObjectName(QStringLiteral("renameTabDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);

    // Prefilled with the title as the chip showed it, the cursor at its end.
    auto* field = new QLineEdit(tab->title, dialog->card());
    field->setObjectName(QStringLiteral("tabNameField"));
    field->setPlaceholderText(TabStripTexts::tabName());
    field->setAccessibleName(TabStripTexts::tabName());
    field->setMinimumWidth(280);
    // Titles have no length limit; Qt's default would cut a long paste at 32,767 characters.
    field->setMaxLength(std::numeric_limits<int>::max());
    dialog->contentLayout()->addWidget(field);

    QPushButton* cancel =
        dialog->addButton(CommonTexts::cancel(), MaterialDialog::ButtonStyle::text);
    QPushButton* change =
        dialog->addButton(CommonTexts::change(), MaterialDialog::ButtonStyle::filled);
    connect(cancel, &QPushButton::clicked, dialog, &MaterialDialog::reject);
    // Enter in the field presses the default button, so it submits the same way.
    connect(change, &QPushButton::clicked, dialog, &MaterialDialog::accept);

    const QString id = tab->id;
    connect(dialog, &MaterialDialog::finished, this, [this, field, id](int result) {
        const QString text = result == MaterialDialog::Accepted ? field->text() : QString();
        const QString title = TextTrimming::trim(text);
        if (!title.isEmpty()) {
            emit renameRequested(id, title);
        }
    });
    field->setFocus(Qt::OtherFocusReason);
    dialog->open();
    // Showing a dialog focuses its field as if tabbed into, which selects all of it.
    field->deselect();
    field->end(false);
}

void TabFlows::confirmClose(const QString& id, const TabList& snapshot) {
    if (!snapshot || snapshot->size() < 2) {
        return;
    }
    auto* dialog = new MaterialDialog(context_, TabStripTexts::closeQuestion());
    dialog->setObjectName(QStringLiteral("closeTabDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);

    auto* message = new QLabel(TabStripTexts::closeMessage(), dialog->card());
    message->setObjectName(QStringLiteral("dialogMessage"));
    message->setWordWrap(true);
    message->setFont(Theme::bodyMedium());
    dialog->contentLayout()->addWidget(message);

    auto decision = std::make_shared<std::optional<CloseDecision>>();
    const std::tuple<QString, MaterialDialog::ButtonStyle, CloseDecision> buttons[] = {
        {CommonTexts::cancel(), MaterialDialog::ButtonStyle::text, CloseDecision::cancel},
        {TabStripTexts::closeWithoutSaving(), MaterialDialog::ButtonStyle::text,
         CloseDecision::closeWithoutSave},
        {TabStripTexts::saveAndClose(), MaterialDialog::ButtonStyle::filled,
         CloseDecision::saveAndClose},
    };
    QPushButton* emphasised = nullptr;
    for (const auto& [text, style, answer] : buttons) {
        QPushButton* button = dialog->addButton(text, style);
        connect(button, &QPushButton::clicked, dialog, [dialog, decision, answer]() {
            *decision = answer;
            dialog->accept();
        });
        if (style == MaterialDialog::ButtonStyle::filled) {
            emphasised = button;
        }
    }

    connect(dialog, &MaterialDialog::finished, this, [this, decision, id](int) {
        if (!decision->has_value()) {
            return;
        }
        switch (**decision) {
            case CloseDecision::saveAndClose:
                emit saveWorkspaceRequested(id);
                emit closeRequested(id);
                return;
            case CloseDecision::closeWithoutSave:
                emit closeRequested(id);
                return;
            case CloseDecision::cancel:
                return;
        }
    });
    if (emphasised) {
        emphasised->setFocus(Qt::OtherFocusReason);
    }
    dialog->open();
}
