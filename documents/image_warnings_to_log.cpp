#include "documents/image_warnings_to_log.h"

#include <algorithm>
#include <mutex>
#include <wx/log.h>

#include "foundation/i18n/translate.h"
#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/image_report.h"

// What one owner has heard and how it tells it.
class ImageWarningListener {
public:
    void SetInputName(const wxString& name) {
        const std::lock_guard lock(m_mutex);
        m_inputName = name;
    }
    void SetAlreadyTold(std::vector<std::string> texts) {
        const std::lock_guard lock(m_mutex);
        m_alreadyTold = std::move(texts);
    }
    std::vector<std::string> Told() const {
        const std::lock_guard lock(m_mutex);
        return m_told;
    }
    void Log(const char* text);

private:
    mutable std::mutex m_mutex;
    wxString m_inputName;
    std::vector<std::string> m_alreadyTold;
    std::vector<std::string> m_told;
};

namespace {

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The owners alive, oldest first, and the handler that was installed before the first of them. Owners end in
// any order (a save job on its worker, a batch's open on the main thread), so none keeps the handler it
// replaced: the route stays installed while any lives and passes each warning to the newest.
struct WarningRoute {
    std::mutex lock;
    std::vector<std::shared_ptr<ImageWarningListener>> listeners;
    ImageMessageHandler before;
};

WarningRoute& Route() {
    static WarningRoute route;
    return route;
}

// The newest listener is taken under the lock and called outside it, since logging takes the log's own locks.
void RouteWarning(const char* text) {
    std::shared_ptr<ImageWarningListener> newest;
    {
        WarningRoute& route = Route();
        const std::lock_guard guard(route.lock);
        if (route.listeners.empty())
            return;
        newest = route.listeners.back();
    }
    newest->Log(text);
}

}  // namespace

void ImageWarningListener::Log(const char* text) {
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

ImageWarningsToLog::ImageWarningsToLog() : m_listener(std::make_shared<ImageWarningListener>()) {
    WarningRoute& route = Route();
    const std::lock_guard guard(route.lock);
    if (route.listeners.empty())
        route.before = SetImageWarningHandler(RouteWarning);
    route.listeners.push_back(m_listener);
}

ImageWarningsToLog::~ImageWarningsToLog() {
    WarningRoute& route = Route();
    const std::lock_guard guard(route.lock);
    std::erase(route.listeners, m_listener);
    if (route.listeners.empty())
        SetImageWarningHandler(std::move(route.before));
}

void ImageWarningsToLog::SetInputName(const wxString& name) { m_listener->SetInputName(name); }

void ImageWarningsToLog::SetAlreadyTold(std::vector<std::string> texts) {
    m_listener->SetAlreadyTold(std::move(texts));
}

std::vector<std::string> ImageWarningsToLog::Told() const { return m_listener->Told(); }
