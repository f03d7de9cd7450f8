/*
 * Turns a descriptor's C-string keys and English label into wxStrings, with a null pointer giving
 * empty text.
 */
#include "engine/setting_info.h"

#include "foundation/i18n/translate.h"

namespace {

wxString KeyText(const char* key) { return key ? wxString::FromUTF8(key) : wxString(); }

}  // namespace

wxString SettingInfo::GetShortKey() const { return KeyText(shortKey); }

wxString SettingInfo::GetLongKey() const { return KeyText(longKey); }

void SettingInfo::TranslateLabel() { label = englishLabel ? Translate(englishLabel) : wxString(); }
