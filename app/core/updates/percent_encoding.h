// Percent-encoding of text for addresses: the UTF-8 bytes that a part of an address may not hold as they are
// become "%XX".
#pragma once

#include <wx/string.h>

// Every byte of the text's UTF-8 form for which kept is false becomes '%' and two upper-case hex digits.
wxString PercentEncode(const wxString& text, bool (*kept)(unsigned char byte));

// The bytes no part of an address needs encoded: letters, digits, '-', '.', '_' and '~'.
bool IsUnreservedInAddress(unsigned char byte);
