/*
 * Runs the update check as a chain of calls. RunUpdateCheck puts the product, version and build
 * into a fresh result. PerformUpdateCheck builds the query, fetches check.php from the service
 * through the given transport or a temporary libcurl one, and passes the decoded reply to
 * ParseUpdateReply, which sets the status. Only an answer of no update or an update stores the
 * check time. ShouldOfferUpdateCheck reads that time and the last prompt time, both in seconds
 * from a caller's clock, to decide whether to ask the user at start-up.
 */
#include "app/core/updates/update_check.h"

#include <ctime>
#include <wx/tokenzr.h>

#include "app/core/application/platform.h"
#include "app/core/prompt/message_boxes.h"
#include "app/core/updates/http_transport.h"
#include "app/core/updates/service_address.h"
#include "foundation/i18n/translate.h"
#include "foundation/settings/config_scope.h"

namespace {

// The prompt is shown at most once in 24 hours, whatever the answer and whatever span the caller
// passes for checks.
constexpr std::int64_t kAskAgainAfter = 24 * 3600;

// The key ends at the first '=', so a value may hold '=' itself: "Info=a=b" adds "a=b\n" to info.
// Lines without '=' and unknown keys are dropped, and a repeated key other than info keeps its
// last value.
void StoreReplyLine(const wxString& line, UpdateCheckResult& result) {
    const int equals = line.Find('=');
    if (equals == wxNOT_FOUND)
        return;
    const wxString key = line.Left(equals).Lower();
    const wxString value = line.Mid(equals + 1);
    if (key == "latestversion")
        result.latestVersion = value;
    else if (key == "page")
        result.page = value;
    else if (key == "file")
        result.file = value;
    else if (key == "size")
        result.size = value;
    else if (key == "info")
        result.info += value + "\n";
}

// Only the space character is removed; tabs and other whitespace reach the encoder.
wxString WithoutBlanks(wxString text) {
    text.Replace(" ", "");
    return text;
}

// Positive and below the span: a time in the future (a clock set back) does not count.
bool LiesWithin(std::int64_t now, std::int64_t then, std::int64_t span) { return now - then > 0 && now - then < span; }

}  // namespace

std::int64_t SystemTimeSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

void ParseUpdateReply(const wxString& reply, UpdateCheckResult& result) {
    // A reply of one to three characters stops here with every field untouched.
    if (reply.length() < 4) {
        result.status = reply.empty() ? kUpdateNoReply : kUpdateShortReply;
        return;
    }
    wxStringTokenizer lines(reply, "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens())
        StoreReplyLine(lines.GetNextToken(), result);
    // Any difference counts as newer, with case ignored: a latest version of "1.0" against a
    // running "1.1" is still reported as available. A reply without a latestversion line means no
    // update.
    const bool newer = !result.latestVersion.empty() && !result.latestVersion.IsSameAs(result.version, false);
    result.status = newer ? kUpdateAvailable : kUpdateNone;
}

wxString BuildUpdateQuery(const wxString& product, const wxString& version, const wxString& build,
                          const wxString& platform, const wxString& language) {
    // "Windows 11" is sent as "Windows11", not "Windows%2011".
    const auto value = [](const wxString& text) { return EncodeQueryValue(WithoutBlanks(text)); };
    return "product=" + value(product) + "&version=" + value(version) + "&build=" + value(build) +
           "&platform=" + value(platform) + "&lang=" + value(language);
}

void PerformUpdateCheck(UpdateCheckResult& result, const wxString& serviceAddress, HttpTransport& transport) {
    const wxString query =
        BuildUpdateQuery(result.product, result.version, result.build, GetPlatformText(), ReadLanguageSetting("EN_US"));
    const HttpReply reply = transport.Get(ServicePageAddress(serviceAddress, "check.php?" + query));
    const wxString text = wxString::FromUTF8(reply.body.data(), reply.body.size());
    // FromUTF8 gives an empty string for invalid UTF-8, so an empty text from a non-empty body
    // marks a reply that is not UTF-8.
    if (!reply.received || (text.empty() && !reply.body.empty())) {
        result.status = kUpdateNoReply;
        return;
    }
    ParseUpdateReply(text, result);
    // Turning the whole answer into no reply also keeps RunUpdateCheck from storing a check time.
    if (result.status == kUpdateAvailable && !IsServicePage(result.page, serviceAddress))
        result.status = kUpdateNoReply;
}

UpdateCheckResult RunUpdateCheck(const wxString& product, const wxString& version, const wxString& build,
                                 const wxString& serviceAddress, const UpdateCheckServices& services) {
    UpdateCheckResult result;
    result.product = product;
    result.version = version;
    result.build = build;
    if (services.transport) {
        PerformUpdateCheck(result, serviceAddress, *services.transport);
    } else {
        // The libcurl transport lives only for this call.
        const auto transport = CreateCurlTransport();
        PerformUpdateCheck(result, serviceAddress, *transport);
    }
    // Failures and short replies leave the stored time alone, so the next start-up can offer a
    // check again.
    if (result.status == kUpdateNone || result.status == kUpdateAvailable)
        WriteLastUpdateCheckTime(services.clock());
    return result;
}

int ShouldOfferUpdateCheck(std::int64_t span, const UpdateClock& clock) {
    if (ReadServiceAddress().empty())
        return kUpdateOfferNotDue;
    const std::int64_t now = clock();
    const std::int64_t asked = ReadLastUpdatePromptTime();
    // A stored time of 0 or less means never asked. Asked at t and now t+3600 is within the day,
    // so not due. A prompt time in the future does not block.
    if (asked > 0 && LiesWithin(now, asked, kAskAgainAfter))
        return kUpdateOfferNotDue;
    const std::int64_t checked = ReadLastUpdateCheckTime();
    if (checked > 0 && LiesWithin(now, checked, span))
        return kUpdateOfferNotDue;
    // Stored before the question, so a No also holds the next offer back for a day.
    WriteLastUpdatePromptTime(now);
    return AskYesNo(Translate("Do you want to check if there's a newer version available?")) ? kUpdateOfferAccepted
                                                                                             : kUpdateOfferDeclined;
}
