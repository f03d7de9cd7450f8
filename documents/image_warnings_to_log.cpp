#include "documents/image_warnings_to_log.h"

#include <algorithm>
#include <wx/log.h>

#include "foundation/i18n/translate.h"
#include "imagefiles/codecs/codec_messages.h"

namespace {

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

ImageWarningsToLog::ImageWarningsToLog()
    : m_previous(SetImageWarningHandler([this](const char* text) { Log(text); })) {}

ImageWarningsToLog::~ImageWarningsToLog() { SetImageWarningHandler(std::move(m_previous)); }

void ImageWarningsToLog::SetInputName(const wxString& name) {
    const std::lock_guard lock(m_mutex);
    m_inputName = name;
}

void ImageWarningsToLog::SetAlreadyTold(std::vector<std::string> texts) {
    const std::lock_guard lock(m_mutex);
    m_alreadyTold = std::move(texts);
}

std::vector<std::string> ImageWarningsToLog::Told() const {
    const std::lock_guard lock(m_mutex);
    return m_told;
}

void ImageWarningsToLog::Log(const char* text) {
    // A read whose messages nobody sees (a quiet header read) tells the user nothing: a later read tells it.
    if (!wxLog::IsEnabled())
        return;
    wxString message = wxString::FromUTF8(text);
    {
        const std::lock_guard lock(m_mutex);
        // Shown away from the open (a batch's log, a save's box), the warning must say which file it means.
        if (!m_inputName.empty() && message == Translate(kFileTruncatedMessage))
            message = wxString::Format(Translate(kTruncatedFileMessage), m_inputName);
        const std::string told(message.utf8_str().data());
        // The header read and the decoding that follows it meet the same fault in the same file.
        if (Contains(m_alreadyTold, told) || Contains(m_told, told))
            return;
        m_told.push_back(told);
    }
    wxLogWarning("%s", message);
}
