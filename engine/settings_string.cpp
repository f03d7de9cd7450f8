// The settings string of a set of values: written by ToSettingsString, read with the toolkit's command-line
// parser by ParseSettings.
#include <algorithm>
#include <cmath>
#include <wx/cmdline.h>
#include <wx/msgout.h>

#include "engine/method_settings.h"
#include "engine/setting_info.h"
#include "foundation/units/number_format.h"

namespace {

// Numbers keep at most four fraction digits: 0.33333334 is written "0.3333".
constexpr int kMaxFractionDigits = 4;

// The token of one value, empty when the value writes none.
wxString TokenOf(const SettingValue& value) {
    const SettingInfo* info = value.GetInfo();
    if (!info)
        return wxString();
    const wxString option = "-" + info->GetShortKey();
    switch (info->type) {
        case kSettingSwitch: return value.IsOn() ? wxString() : option;
        case kSettingValue: return option + " " + FormatNumber(value.GetValue(), 0, 0, kMaxFractionDigits);
        case kSettingCheckBox: return option + (value.IsOn() ? " 1" : " 0");
        default: return wxString();
    }
}

// The number a text gives, or nothing; "." is the decimal separator whatever the locale, as written.
bool ParseNumber(const wxString& text, double& number) { return text.ToCDouble(&number) && !std::isnan(number); }

// Keeps the parser's complaints about a rejected string from reaching the user (a message box in the
// application): a rejected string simply changes nothing.
class SilencedMessageOutput {
public:
    SilencedMessageOutput() : m_previous(wxMessageOutput::Set(&m_silent)) {}
    ~SilencedMessageOutput() { wxMessageOutput::Set(m_previous); }
    SilencedMessageOutput(const SilencedMessageOutput&) = delete;
    SilencedMessageOutput& operator=(const SilencedMessageOutput&) = delete;

private:
    class Silent : public wxMessageOutput {
        void Output(const wxString&) override {}
    };
    Silent m_silent;
    wxMessageOutput* m_previous;
};

bool ParseQuietly(wxCmdLineParser& parser) {
    SilencedMessageOutput silenced;
    return parser.Parse(false) == 0;
}

}  // namespace

wxString MethodSettings::ToSettingsString() const {
    wxString text;
    for (const auto& value : m_values) {
        const wxString token = TokenOf(*value);
        if (!token.empty())
            text << token << ' ';
    }
    return text.Trim();
}

void MethodSettings::ParseSettings(const wxString& text) {
    wxCmdLineParser parser;
    for (const auto& value : m_values) {
        const SettingInfo* info = value->GetInfo();
        if (!info)
            continue;
        if (info->type == kSettingSwitch)
            parser.AddSwitch(info->GetShortKey(), info->GetLongKey(), "Switch");
        else if (info->type != kSettingHeading)
            parser.AddOption(info->GetShortKey(), info->GetLongKey(), "Param", wxCMD_LINE_VAL_STRING,
                             wxCMD_LINE_PARAM_OPTIONAL);
    }
    parser.SetCmdLine(text);
    if (!ParseQuietly(parser))
        return;
    for (std::uint32_t i = 0; i < GetValueCount(); ++i) {
        const SettingInfo* info = m_values[i]->GetInfo();
        if (!info || info->type == kSettingHeading)
            continue;
        if (info->type == kSettingSwitch) {
            ApplySwitch(i, parser.Found(info->GetShortKey()));
            continue;
        }
        wxString number;
        if (parser.Found(info->GetShortKey(), &number))
            ApplyNumber(i, number);
    }
}

// An off switch takes its group out of effect; an on switch leaves its group's flags alone.
void MethodSettings::ApplySwitch(std::uint32_t index, bool off) {
    SettingValue& value = *m_values[index];
    if (!off) {
        value.Set(SettingValue::kOn, value.GetValue());
        value.SetValue(1.0f);
        return;
    }
    value.Set(SettingValue::kOff, value.GetValue());
    const std::uint32_t groupEnd = index + 1 + GetGroupSize(index);
    for (std::uint32_t i = index + 1; i < groupEnd; ++i)
        m_values[i]->Set(SettingValue::kOff, m_values[i]->GetValue());
    value.SetValue(0.0f);
}

// Limits the number to the setting's range (a check box to 0 or 1) and keeps the defined flag.
void MethodSettings::ApplyNumber(std::uint32_t index, const wxString& text) {
    double number;
    if (!ParseNumber(text, number))
        return;
    const SettingInfo& info = *m_values[index]->GetInfo();
    number = std::clamp(number, static_cast<double>(info.min), static_cast<double>(info.max));
    if (info.type == kSettingCheckBox)
        number = std::trunc(number) != 0.0 ? 1.0 : 0.0;
    m_values[index]->SetValue(static_cast<float>(number));
}
