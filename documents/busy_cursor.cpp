#include "documents/busy_cursor.h"

#include <atomic>
#include <wx/thread.h>

namespace {

// Read on jobs' threads too (where it is then not used).
std::atomic<BusyCursorPresenter*> g_presenter{nullptr};

}  // namespace

void SetBusyCursorPresenter(BusyCursorPresenter* presenter) { g_presenter = presenter; }

ScopedBusyCursor::ScopedBusyCursor() : m_shown(wxIsMainThread() ? g_presenter.load() : nullptr) {
    if (m_shown)
        m_shown->Begin();
}

ScopedBusyCursor::~ScopedBusyCursor() {
    if (m_shown)
        m_shown->End();
}
