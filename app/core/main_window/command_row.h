// A command of a menu as data: its place, label, shortcut and help text, what it does and when it is
// enabled. The windows build their menus from rows, route each command to its row's handler and enable each
// item by its row's rule, so that one row decides all of a command.
#pragma once

enum class MenuItemKind { kNormal, kCheck, kSeparator, kSubmenu };

// Handler: the interface whose member function runs the command. State: what the enabling rule reads.
template <class Handler, class State>
struct CommandRow {
    int id;
    // An English key, translated when the menu is built; null for an item the window names itself.
    const char* label;
    // Appended to the translated label, e.g. "\tCtrl+O".
    const char* accelerator;
    const char* help;
    MenuItemKind kind;
    // Null for separators and submenus, which do nothing themselves.
    void (Handler::*handler)();
    // Null: always enabled.
    bool (*enabled)(const State&);

    bool IsEnabled(const State& state) const { return !enabled || enabled(state); }
    // Runs the command when its rule allows it: a queued command or a shortcut may arrive after the state
    // that enabled it has gone.
    void Run(Handler& target, const State& state) const {
        if (handler && IsEnabled(state))
            (target.*handler)();
    }
};

template <class Handler, class State>
constexpr CommandRow<Handler, State> SeparatorRow() {
    return {0, nullptr, nullptr, nullptr, MenuItemKind::kSeparator, nullptr, nullptr};
}
