// The about box's page: one HTML text with the logo, the product, its release date, the maker's notice,
// the maker's links and the notices of the libraries used.
#pragma once

#include <cstdint>
#include <wx/colour.h>
#include <wx/string.h>

// The date the program was built, as the compiler writes it ("Aug  1 2006").
wxString GetBuildDate();
// The year of a build date; the current year when the text is no date.
int GetBuildYear(const wxString& buildDate = GetBuildDate());
// The key of a date's pattern: {dd} the day in two digits, {d} the day as it is, {month} the month's name,
// {year} the year.
inline constexpr char kDatePattern[] = "{dd} {month} {year}";
// A build date as shown: "01 August 2006" in English, in the interface language's words and order ("1. August
// 2006", "2006年8月1日"); the text itself when it is no date.
wxString FormatReleaseDate(const wxString& buildDate);

// "About <product>" translated, then " <version>" when there is one.
wxString AboutBoxTitle(const wxString& product, const wxString& version);

enum AboutNotice : std::uint32_t {
    kAboutNoticeJpeg = 1 << 0,
    kAboutNoticeTiff = 1 << 1,
};

inline constexpr char kToolkitSite[] = "https://www.wxwidgets.org";
// The name the logo has in the toolkit's in-memory file system while the about box is shown.
inline constexpr char kAboutLogoName[] = "about.png";

struct AboutPageContent {
    wxColour background;  // the dialog's face, so that the page matches it
    wxString product;
    wxString version;
    wxString buildDate;
    wxString siteAddress;  // the maker's site; "" shows no link
    wxString supportAddress;  // the support page; "" shows no link
    std::uint32_t notices = kAboutNoticeJpeg | kAboutNoticeTiff;
};

// The mark that lets the page's window break a line where it stands (its window knows it as a tag of its own).
inline constexpr char kLineBreakChance[] = "<wbr>";
// The text (HTML without tags) with a line break chance between any two characters of Chinese or Japanese,
// which are written without spaces, but none before closing punctuation or after an opening bracket.
wxString WithLineBreakChances(const wxString& html);

wxString BuildAboutPage(const AboutPageContent& content);
