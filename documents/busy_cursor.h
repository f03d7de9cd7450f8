// The busy cursor around slow document work (loading, turning an image). The documents open no window:
// the application installs the presenter that really shows the cursor, and work on a job's thread never
// shows it, since only the main thread may touch the interface.
#pragma once

class BusyCursorPresenter {
public:
    virtual ~BusyCursorPresenter() = default;
    virtual void Begin() = 0;
    virtual void End() = 0;
};

// Installs the presenter (null: none, the state at start); it must outlive its installation.
void SetBusyCursorPresenter(BusyCursorPresenter* presenter);

// Shows the busy cursor for its lifetime when constructed on the main thread with a presenter installed.
class ScopedBusyCursor {
public:
    ScopedBusyCursor();
    ~ScopedBusyCursor();
    ScopedBusyCursor(const ScopedBusyCursor&) = delete;
    ScopedBusyCursor& operator=(const ScopedBusyCursor&) = delete;

private:
    BusyCursorPresenter* m_shown;
};
