#include "imagefiles/read_stop.h"

namespace {

// Each thread reads for at most one job at a time; the scopes nest.
thread_local const ReadStopScope* t_currentScope = nullptr;

}  // namespace

ReadStopScope::ReadStopScope(std::function<bool()> stopRequested)
    : m_stopRequested(std::move(stopRequested)), m_previous(t_currentScope) {
    t_currentScope = this;
}

ReadStopScope::~ReadStopScope() { t_currentScope = m_previous; }

bool ReadStopRequested() {
    const ReadStopScope* scope = t_currentScope;
    return scope && scope->m_stopRequested && scope->m_stopRequested();
}
