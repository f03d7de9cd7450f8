// Asking the maker's service whether a newer version exists. The request, the reply's handling and the
// decision when to offer a check need no window; the question about the download page and the busy
// notice are the windows' (app/ui/updates/check_for_updates.h).
#pragma once

#include <cstdint>
#include <functional>
#include <wx/string.h>

class HttpTransport;

// Seconds since 1970.
using UpdateClock = std::function<std::int64_t()>;
std::int64_t SystemTimeSeconds();

// How long after a completed check the next one is offered: 29 days, in seconds.
inline constexpr std::int64_t kUpdateCheckSpan = 29LL * 24 * 3600;

enum UpdateCheckStatus : std::uint32_t {
    kUpdateNoReply = 0,  // no valid reply: the service could not be reached or refused the request
    kUpdateShortReply = 1,  // a reply of one to three characters
    kUpdateNone = 2,  // no newer version
    kUpdateAvailable = 3,  // the latest version differs from the one running
};

struct UpdateCheckResult {
    wxString latestVersion;
    wxString page;  // the download page
    wxString file;  // kept, not used
    wxString size;  // kept, not shown
    wxString info;  // every "info" value followed by a line feed, in reply order
    wxString product;
    wxString version;
    wxString build;
    std::uint32_t status = kUpdateNoReply;
};

// Reads the reply's lines (split at CR and LF, empty lines skipped; key before the first '=', compared
// ignoring case) into the result and sets its status from the reply's length and latest version.
void ParseUpdateReply(const wxString& reply, UpdateCheckResult& result);

// "product=..&version=..&build=..&platform=..&lang=..": blanks removed from each value, then every value
// percent-encoded.
wxString BuildUpdateQuery(const wxString& product, const wxString& version, const wxString& build,
                          const wxString& platform, const wxString& language);

// The request to the service at serviceAddress and its reply; a reply that is not UTF-8 or names a
// download page outside the service counts as no reply.
void PerformUpdateCheck(UpdateCheckResult& result, const wxString& serviceAddress, HttpTransport& transport);

// What a check needs from outside: the transport and the clock.
struct UpdateCheckServices {
    HttpTransport* transport = nullptr;  // null: the program's libcurl transport
    UpdateClock clock = &SystemTimeSeconds;
};

// Performs the check and, when the service gave a valid answer (no update or an update), records its
// time as "LastCheckForUpdate".
UpdateCheckResult RunUpdateCheck(const wxString& product, const wxString& version, const wxString& build,
                                 const wxString& serviceAddress, const UpdateCheckServices& services);

enum UpdateOffer { kUpdateOfferNotDue = 0, kUpdateOfferDeclined = 1, kUpdateOfferAccepted = 2 };

// Whether to check at start-up. Not due (0, nothing asked) without a service address, when the user was
// asked less than 24 hours ago, or when the last check lies less than span seconds back; otherwise the
// time of asking is stored and the user asked: 2 for Yes, 1 for No.
int ShouldOfferUpdateCheck(std::int64_t span = kUpdateCheckSpan, const UpdateClock& clock = &SystemTimeSeconds);
