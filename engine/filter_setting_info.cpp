/*
 * Turns the setting's C-string keys and English label into wxString values, giving an empty string
 * wherever the pointer is null.
 */
#include "engine/filter_setting_info.h"

#include "foundation/i18n/translate.h"

namespace {

wxString KeyText(const char* key) { return key ? wxString::FromUTF8(key) : wxString(); }

}  // namespace

wxString FilterSettingInfo::GetShortKey() const { return KeyText(shortKey); }

wxString FilterSettingInfo::GetLongKey() const { return KeyText(longKey); }

void FilterSettingInfo::TranslateLabel() { label = englishLabel ? Translate(englishLabel) : wxString(); }
