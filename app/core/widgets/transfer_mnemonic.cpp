/*
 * Copies a label's keyboard mnemonic onto a replacement label by putting the marker before the
 * same character there; if the old label has no marked character, or the new label lacks it, the
 * new label comes back unchanged.
 */
#include "app/core/widgets/transfer_mnemonic.h"

wxString TransferMnemonic(const wxString& oldLabel, const wxString& newLabel, wxUniChar marker) {
    const size_t at = oldLabel.find(marker);
    if (at == wxString::npos || at + 1 >= oldLabel.length())
        return newLabel;
    // The search is exact and case-sensitive, and only the first match gets the marker.
    const size_t target = newLabel.find(oldLabel[at + 1]);
    if (target == wxString::npos)
        return newLabel;
    wxString result = newLabel;
    result.insert(target, 1, marker);
    return result;
}
