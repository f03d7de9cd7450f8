// The locale-to-charset table: which font encoding and HTML charset belong to a locale code.
#pragma once

#include <wx/fontenc.h>
#include <wx/string.h>

// One row of the table.
struct CharsetEntry {
    const char* locales;  // comma-separated locale codes ("hu_HU,pl_PL,sr_SP"), or "ar_"
    wxFontEncoding fontEncoding;
    const char* htmlCharset;  // "iso-8859-2"
};

// The first row whose locale list holds the code; failing that, the first row whose list holds
// the code's first two letters followed by '_'; failing that, nullptr. "sr_YU" finds the row of
// "sr_SP"; "cs_CZ" finds none.
const CharsetEntry* FindCharsetEntry(const char* code);

// The row's font encoding, or wxFONTENCODING_SYSTEM without a row.
wxFontEncoding GetLocaleFontEncoding(const char* code);

// The row's HTML charset, or "iso-8859-1" without a row.
const char* GetLocaleHtmlCharset(const char* code);

// "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=...\"></head>" with the
// HTML charset of the current language (the about box's page head).
wxString GetHtmlHead();
