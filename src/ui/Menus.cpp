/*
 * Turns a flat table of rows into menus, actions and exclusive groups in one pass of the
 * constructor, and keeps the actions in a map by object name, through which later lookups and
 * ticks go.
 */
#include "ui/Menus.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <stdexcept>

Menus::Menus(QMenuBar* bar, const std::vector<Item>& rows, const std::function<void()>& after) {
    std::map<QString, QMenu*> menus;
    std::map<QString, QActionGroup*> groups;
    for (const Item& row : rows) {
        // A reference into the map, so assigning it below records the new menu: the first row
        // naming a menu creates it, later rows find it.
        QMenu*& menu = menus[row.menu];
        if (menu == nullptr) {
            menu = bar->addMenu(row.menu);
            menu->setObjectName(row.menu.toLower());
        }
        if (row.name.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(row.text);
        action->setObjectName(row.name);
        action->setShortcut(row.key);
        action->setCheckable(row.checkable || !row.group.isEmpty());
        if (!row.group.isEmpty()) {
            QActionGroup*& group = groups[row.group];
            if (group == nullptr) {
                group = new QActionGroup(bar);
                group->setObjectName(row.group);
                group->setExclusive(true);
            }
            group->addAction(action);
        }
        if (row.act) {
            // Both functions are copied into the lambda, which runs long after the table's row may
            // be gone.
            QObject::connect(action, &QAction::triggered, action, [act = row.act, after] {
                act();
                after();
            });
        }
        items[row.name] = action;
    }
}

QAction* Menus::item(const QString& name) const {
    const auto at = items.find(name);
    if (at == items.end()) throw std::logic_error("no menu item " + name.toStdString());
    return at->second;
}

// setChecked does not emit triggered, so ticking an item never runs its act.
void Menus::tick(const QString& name, bool on) const { item(name)->setChecked(on); }
