// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu bar built from a table of actions: each row names its menu, the
// item's object name and text, its key, the exclusive group whose ticked item
// is a setting in force (or none), and what the item does. Items are found
// again by their object name.

#include <QKeySequence>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QActionGroup;
class QMenuBar;

class Menus {
public:
    struct Item {
        QString menu;   // "File"; menus appear in the order of their first item
        QString name;   // the action's object name; empty for a separator
        QString text;
        QKeySequence key;
        QString group;  // an exclusive group of checkable items, or empty
        bool checkable = false;
        std::function<void()> act;
    };
    static Item separator(const QString& menu) { return {menu, {}, {}, {}, {}, false, {}}; }

    // after is told once an item has done what it does.
    Menus(QMenuBar* bar, const std::vector<Item>& items, const std::function<void()>& after);
    // The item of this object name; it must exist.
    QAction* item(const QString& name) const;
    // Ticks the item of a group's setting in force, or none.
    void tick(const QString& name, bool on) const;

private:
    std::map<QString, QAction*> items;
};
