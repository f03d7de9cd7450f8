#include "imagefiles/read_stop.h"

namespace {

// Each thread reads for at most one job at a time; the scopes nest.
thread_local const ReadStopScope* g_currentScope = nullptr;

}  // namespace

ReadStopScope::ReadStopScope(std::function<bool()> stopRequested)
    : m_stopRequested(std::move(stopRequested)), m_previous(g_currentScope) {
    g_currentScope = this;
}

ReadStopScope::~ReadStopScope() { g_currentScope = m_previous; }

bool ReadStopRequested() {
    const ReadStopScope* scope = g_currentScope;
    return scope && scope->m_stopRequested && scope->m_stopRequested();
}
