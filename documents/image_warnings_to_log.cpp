#include "documents/image_warnings_to_log.h"

#include <wx/log.h>

namespace {

void LogImageWarning(const char* text) { wxLogWarning("%s", wxString::FromUTF8(text)); }

}  // namespace

ImageWarningsToLog::ImageWarningsToLog() : m_previous(SetImageWarningHandler(LogImageWarning)) {}

ImageWarningsToLog::~ImageWarningsToLog() { SetImageWarningHandler(std::move(m_previous)); }
