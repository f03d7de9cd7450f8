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
    // wxTOKEN_STRTOK merges runs of spaces, so the compiler's padded "Aug  1 2006" still splits
    // into exactly three tokens.
    wxStringTokenizer parts(buildDate, " ", wxTOKEN_STRTOK);
    if (parts.CountTokens() != 3)
        return false;
    const wxString month = parts.GetNextToken();
    long day = 0, year = 0;
    // A number that fails to parse, or a year outside 1970..9999, rejects the date before the
    // month is looked up.
    if (!parts.GetNextToken().ToLong(&day) || !parts.GetNextToken().ToLong(&year) || year < 1970 || year > 9999)
        return false;
    for (int index = 0; index < 12; ++index) {
        const auto monthValue = static_cast<wxDateTime::Month>(index);
        // The day is checked against the month's length in that year, so "Feb 29 2005" is rejected
        // while "Feb 29 2004" is accepted; an unknown or lower-case month name matches no entry
        // and falls through to false.
        if (month == kMonths[index] && day >= 1 && day <= wxDateTime::GetNumberOfDays(monthValue, year)) {
            date.Set(static_cast<wxDateTime::wxDateTime_t>(day), monthValue, static_cast<int>(year));
            return true;
        }
    }
    return false;
}

// Replaces the four characters that could open a tag, end an attribute or start an entity; every
// other character is copied unchanged.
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

// Chinese and Japanese are written without spaces and wrap between any two characters; the page's window
// wraps only at spaces and where it is told to, so without this a sentence in them runs past the window's edge.
bool IsWrittenWithoutSpaces(wxUniChar c) {
    const auto code = static_cast<std::uint32_t>(c.GetValue());
    return (code >= 0x3000 && code <= 0x30FF) || (code >= 0x3400 && code <= 0x4DBF) ||
           (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFF00 && code <= 0xFFEF);
}

// Closing punctuation and small kana stay with the character before them, opening brackets with the one after.
bool KeepsToThePrevious(wxUniChar c) {
    static const wxString kCharacters = wxString::FromUTF8(
        "\u3001\u3002\uFF0C\uFF0E\u30FB\uFF1A\uFF1B\uFF1F\uFF01\u30FC\uFF09\u300D\u300F\u3011\u3015\u3009\u300B"
        "\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3"
        "\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6");
    return kCharacters.Find(c) != wxNOT_FOUND;
}

bool KeepsToTheNext(wxUniChar c) {
    static const wxString kCharacters = wxString::FromUTF8("\uFF08\u300C\u300E\u3010\u3014\u3008\u300A");
    return kCharacters.Find(c) != wxNOT_FOUND;
}

}  // namespace

wxString WithLineBreakChances(const wxString& html) {
    wxString text;
    // Starting from a space means no mark is ever put before the first character.
    wxUniChar previous = ' ';
    for (wxUniChar c : html) {
        // A mark goes between two characters when either is Chinese or Japanese, neither is a
        // space, the second is no closing mark and the first is no opening bracket. Escaped
        // entities such as &amp; are all ASCII, so no mark falls inside one.
        if ((IsWrittenWithoutSpaces(previous) || IsWrittenWithoutSpaces(c)) && previous != ' ' && c != ' ' &&
            !KeepsToThePrevious(c) && !KeepsToTheNext(previous))
            text += kLineBreakChance;
        text += c;
        previous = c;
    }
    return text;
}

namespace {

wxString Link(const wxString& address) {
    // An empty address gives no link at all; otherwise the escaped address is both the target and
    // the visible text.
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

// __DATE__ is fixed when this file is compiled, so the result is the date this file was built.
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
    // The month's key is its English name; each language gives the form written after a day's number and the
    // order its readers write a date in.
    wxString text = Translate(kDatePattern);
    // For Aug 1 2006 and the pattern "{dd} {month} {year}", {dd} becomes "01", {year} becomes
    // "2006" and {month} becomes the translation of "August", giving "01 August 2006" in English.
    text.Replace("{dd}", wxString::Format("%02d", date.GetDay()));
    text.Replace("{d}", wxString::Format("%d", date.GetDay()));
    text.Replace("{year}", wxString::Format("%d", date.GetYear()));
    text.Replace("{month}", Translate(wxDateTime::GetEnglishMonthName(date.GetMonth())));
    return text;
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
    // Each channel is written as two lower-case hex digits; red, green and blue of 240 each give
    // #f0f0f0.
    page += wxString::Format("<body bgcolor=\"#%02x%02x%02x\">", face.Red(), face.Green(), face.Blue());
    page += wxString::Format("<center><img src=\"memory:%s\"></center><br><br>", kAboutLogoName);
    page += "<font size=+1>";
    page += "<center><b>" + EscapeHtml(content.product + " " + content.version) + "</b></center>";
    page += "</font>";
    page += "<br><br><table>" + Row(Translate("Release date:"), FormatReleaseDate(content.buildDate)) + "</table>";
    const wxString copyright = wxString::Format(Translate("Copyright (c) %d Quorbel. %s is protected by copyright law: "
                                                          "reproduction or distribution without permission is "
                                                          "prohibited. Its use is governed by the end-user licence "
                                                          "agreement on the Quorbel web site."),
                                                GetBuildYear(content.buildDate), content.product);
    page += "<br><br>" + WithLineBreakChances(EscapeHtml(copyright));
    // Without a service address there is nothing to link to, and a row with a label alone says nothing.
    wxString links;
    if (!content.siteAddress.empty())
        links += Row(wxString::Format("%s :", Translate("Internet-site")), Link(content.siteAddress));
    if (!content.supportAddress.empty())
        links += Row(wxString::Format("%s :", Translate("Support")), Link(content.supportAddress));
    // The table is added only when at least one address produced a row, so no empty table appears.
    if (!links.empty())
        page += "<br><br><table>" + links + "</table>";
    page += "<hr>" + wxString::Format("%s %s",
                                      WithLineBreakChances(Translate("This software uses wxWidgets. For more "
                                                                     "information go to:")),
                                      Link(kToolkitSite));
    // notices is a bit set: each set bit adds its own ruled section, and clearing both leaves only
    // the toolkit notice.
    if (content.notices & kAboutNoticeJpeg)
        page += "<hr>" + WithLineBreakChances(
                             Translate("This software is based in part on the work of the Independent JPEG Group"));
    if (content.notices & kAboutNoticeTiff)
        page += "<hr>" + WithLineBreakChances(Translate("This software uses LibTIFF which is:")) + "<br><br>" +
                kTiffCopyright;
    page += "</body></html>";
    return page;
}
