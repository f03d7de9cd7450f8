// Resize methods for tests: a kernel-like method with the kernel methods' settings, and a method whose
// settings hold every kind of descriptor. Neither computes anything; Process records its arguments.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/kernel_settings.h"
#include "engine/resize_method.h"

// What the last Process call received.
struct ProcessCall {
    bool called = false;
    bool useCache = false;
    std::uint32_t key = 0;
};

class TestMethodBase : public ResizeMethod {
public:
    TestMethodBase(std::uint32_t id, const wxString& key) : m_id(id), m_key(key) {}

    std::uint32_t GetMethodId() const override { return m_id; }
    double GetProgress() const override { return 0.0; }
    void Process(MethodRowIO&, const FloatRect&, MethodRowIO&, const IntRect&, MethodJob&, bool useCache,
                 std::uint32_t key) override {
        lastCall = {true, useCache, key};
    }
    wxString GetDisplayName() const override { return "Test " + m_key; }
    wxString GetKey() const override { return m_key; }

    ProcessCall lastCall;

protected:
    std::uint32_t m_id;
    wxString m_key;
};

// Settings and presets of the kernel methods.
class KernelLikeMethod : public TestMethodBase {
public:
    explicit KernelLikeMethod(std::uint32_t id = MakeMethodId("test"), const wxString& key = "test")
        : TestMethodBase(id, key) {}

    void DefineSettings(SettingInfoList& infos, PresetList& presets) override {
        DefineKernelSettings(*this, infos, presets);
    }
    std::unique_ptr<ResizeMethod> Create() const override { return std::make_unique<KernelLikeMethod>(m_id, m_key); }
};

// Settings: 0 switch "sw" heading 1 value "va" (-2..2) and 2 check box "cb"; 3 heading "hd" over 4 value
// "vb" (0..100). One preset, "Only", with everything defined: sw on, va 0.5, cb 1, vb 40.
class MixedSettingsMethod : public TestMethodBase {
public:
    enum : std::uint32_t { kSwitch, kValueA, kCheckBox, kHeading, kValueB };

    explicit MixedSettingsMethod(std::uint32_t id = MakeMethodId("mixd"), const wxString& key = "mixed")
        : TestMethodBase(id, key) {}

    void DefineSettings(SettingInfoList& infos, PresetList& presets) override {
        static SettingInfo table[] = {
            {1, "Switch", kSettingSwitch, -1, 1, "sw", "switch"},
            {1, "Value A", kSettingValue, -2, 2, "va", "value-a"},
            {1, "Check", kSettingCheckBox, 0, 1, "cb", "check"},
            {1, "Heading", kSettingHeading, 0, 0, "hd", "heading"},
            {1, "Value B", kSettingValue, 0, 100, "vb", "value-b"},
        };
        const float values[] = {1.0f, 0.5f, 1.0f, 0.0f, 40.0f};
        auto preset = std::make_unique<MethodPreset>(GetMethodIndex(), "Only");
        for (std::size_t i = 0; i < std::size(table); ++i) {
            infos.push_back(&table[i]);
            preset->AppendValue(std::make_unique<SettingValue>(&table[i], values[i], 1));
        }
        presets.push_back(std::move(preset));
    }
    std::unique_ptr<ResizeMethod> Create() const override { return std::make_unique<MixedSettingsMethod>(m_id, m_key); }
};
