#include "app/core/help/about_page.h"

#include <wx/datetime.h>
#include <wx/tokenzr.h>

#include "foundation/i18n/translate.h"

namespace {

// The first two copyright lines of the TIFF library's notice.
constexpr char kTiffCopyright[] =
    "Copyright (c) 1988-1997 Sam Leffler<br>"
    "Copyright (c) 1991-1997 Silicon Graphics, Inc.";

// "Aug  1 2006": an English month abbreviation, the day and the year.
bool ParseBuildDate(const wxString& buildDate, wxDateTime& date) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    wxStringTokenizer parts(buildDate, " ", wxTOKEN_STRTOK);
    if (parts.CountTokens() != 3)
        return false;
    const wxString month = parts.GetNextToken();
    long day = 0, year = 0;
    if (!parts.GetNextToken().ToLong(&day) || !parts.GetNextToken().ToLong(&year) || year < 1970 || year > 9999)
        return false;
    for (int index = 0; index < 12; ++index) {
        const auto monthValue = static_cast<wxDateTime::Month>(index);
        if (month == kMonths[index] && day >= 1 && day <= wxDateTime::GetNumberOfDays(monthValue, year)) {
            date.Set(static_cast<wxDateTime::wxDateTime_t>(day), monthValue, static_cast<int>(year));
            return true;
        }
    }
    return false;
}

wxString EscapeHtml(const wxString& text) {
    wxString escaped;
    for (wxUniChar c : text) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else if (c == '"')
            escaped += "&quot;";
        else
            escaped += c;
    }
    return escaped;
}

wxString Link(const wxString& address) {
    if (address.empty())
        return wxString();
    const wxString escaped = EscapeHtml(address);
    return "<a href=\"" + escaped + "\">" + escaped + "</a>";
}

// The label keeps to one line.
wxString Row(const wxString& label, const wxString& value) {
    return wxString::Format("<tr><td nowrap>%s</td><td>%s</td></tr>", label, value);
}

}  // namespace

wxString GetBuildDate() { return __DATE__; }

int GetBuildYear(const wxString& buildDate) {
    wxDateTime date;
    if (ParseBuildDate(buildDate, date))
        return date.GetYear();
    return wxDateTime::GetCurrentYear();
}

wxString FormatReleaseDate(const wxString& buildDate) {
    wxDateTime date;
    if (!ParseBuildDate(buildDate, date))
        return buildDate;
    // The month's key is its English name; each language gives the form written after a day's number.
    return wxString::Format("%02d %s %d", date.GetDay(), Translate(wxDateTime::GetEnglishMonthName(date.GetMonth())),
                            date.GetYear());
}

wxString AboutBoxTitle(const wxString& product, const wxString& version) {
    wxString title = wxString::Format(Translate("About %s"), product);
    if (!version.empty())
        title += " " + version;
    return title;
}

wxString BuildAboutPage(const AboutPageContent& content) {
    const wxColour& face = content.background;
    wxString page = "<html>";
    page += wxString::Format("<body bgcolor=\"#%02x%02x%02x\">", face.Red(), face.Green(), face.Blue());
    page += wxString::Format("<center><img src=\"memory:%s\"></center><br><br>", kAboutLogoName);
    page += "<font size=+1>";
    page += "<center><b>" + EscapeHtml(content.product + " " + content.version) + "</b></center>";
    page += "</font>";
    page += "<br><br><table>" + Row(Translate("Release date:"), FormatReleaseDate(content.buildDate)) + "</table>";
    page += "<br><br>" + EscapeHtml(wxString::Format(Translate("Copyright (c) %d Quorbel. %s is protected by "
                                                               "copyright law: reproduction or distribution "
                                                               "without permission is prohibited. Its use is "
                                                               "governed by the end-user licence agreement on "
                                                               "the Quorbel web site."),
                                                     GetBuildYear(content.buildDate), content.product));
    // Without a service address there is nothing to link to, and a row with a label alone says nothing.
    wxString links;
    if (!content.siteAddress.empty())
        links += Row(wxString::Format("%s :", Translate("Internet-site")), Link(content.siteAddress));
    if (!content.supportAddress.empty())
        links += Row(wxString::Format("%s :", Translate("Support")), Link(content.supportAddress));
    if (!links.empty())
        page += "<br><br><table>" + links + "</table>";
    page += "<hr>" + wxString::Format("%s %s", Translate("This software uses wxWidgets. For more information go to:"),
                                      Link(kToolkitSite));
    if (content.notices & kAboutNoticeJpeg)
        page += "<hr>" + Translate("This software is based in part on the work of the Independent JPEG Group");
    if (content.notices & kAboutNoticeTiff)
        page += "<hr>" + Translate("This software uses LibTIFF which is:") + "<br><br>" + kTiffCopyright;
    page += "</body></html>";
    return page;
}
