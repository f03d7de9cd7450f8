#include "engine/resize_method.h"

#include <algorithm>
#include <bit>

#include "engine/method_job.h"
#include "engine/preview_cache.h"
#include "engine/working_memory.h"
#include "foundation/i18n/translate.h"

namespace {

// Element m of each list belongs to the method of index m; both grow together at registration.
std::vector<ResizeMethod::SettingInfoList> g_settingInfos;
std::vector<ResizeMethod::PresetList> g_presets;

bool HasLists(std::int32_t methodIndex) {
    return methodIndex >= 0 && static_cast<std::size_t>(methodIndex) < g_settingInfos.size();
}

// The number of descriptors of a method; 0 for a method without lists.
std::uint32_t DescriptorCount(std::int32_t methodIndex) {
    return HasLists(methodIndex) ? static_cast<std::uint32_t>(g_settingInfos[methodIndex].size()) : 0;
}

// A value's part of the hash: its position, its defined state and, when defined, its number as a
// big-endian IEEE single. Position and state keep two different settings from sharing a key.
std::uint32_t HashValue(std::uint32_t h, std::uint32_t position, const SettingValue& value) {
    unsigned char bytes[9];
    std::uint32_t length = 0;
    auto putWord = [&](std::uint32_t word) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes[length++] = static_cast<unsigned char>(word >> shift);
    };
    putWord(position);
    bytes[length++] = value.GetDefinedState();
    if (value.IsDefined())
        putWord(std::bit_cast<std::uint32_t>(value.GetValue()));
    return HashStep(h, bytes, length);
}

}  // namespace

double ResizeMethod::GetPassProgress() const { return GetProgress(); }

std::unique_ptr<ResizeMethod> ResizeMethod::Clone() const {
    std::unique_ptr<ResizeMethod> clone = Create();
    clone->SetMethodIndex(GetMethodIndex());
    return clone;
}

std::unique_ptr<ResizeMethod> ResizeMethod::CloneWithValues() const {
    std::unique_ptr<ResizeMethod> clone = Clone();
    CopyValuesTo(*clone);
    return clone;
}

void ResizeMethod::CopyValuesTo(ResizeMethod& other) const {
    other.AppendCopiesOf(*this, DescriptorCount(GetMethodIndex()));
    other.SetMethodIndex(GetMethodIndex());
}

void ResizeMethod::InitValuesFromFirstPreset() {
    if (!HasLists(GetMethodIndex()) || g_presets[GetMethodIndex()].empty())
        return;
    AppendCopiesOf(*g_presets[GetMethodIndex()].front(), DescriptorCount(GetMethodIndex()));
}

void ResizeMethod::Run(MethodRowIO& source, const FloatRect& sourceRect, MethodRowIO& sink, const IntRect& targetRect,
                       MethodJob& job) {
    const bool useCache = job.UsePreviewCache();
    const std::uint32_t key = useCache ? job.ComputeCacheKey(sourceRect, targetRect) : 0;
    Process(source, sourceRect, sink, targetRect, job, useCache, key);
}

std::uint32_t ResizeMethod::HashValues() const {
    std::uint32_t h = 0;
    const std::uint32_t count = DescriptorCount(GetMethodIndex());
    for (std::uint32_t i = 0; i < count && i < GetValueCount(); ++i)
        h = HashValue(h, i, *GetValueAt(i));
    return h;
}

void ResizeMethod::LoadPresets(ResizeMethod& method) {
    // The next index is the number of methods with lists, so a registry rebuilt after
    // DestroyMethodRegistry starts again at 0.
    method.SetMethodIndex(static_cast<std::int32_t>(g_settingInfos.size()));
    g_settingInfos.emplace_back();
    g_presets.emplace_back();
    method.DefineSettings(g_settingInfos.back(), g_presets.back());
    g_presets.back().push_back(MakeCustomMadePreset(method));
    ReadCustomPresets(method);
}

std::unique_ptr<MethodPreset> ResizeMethod::MakeCustomMadePreset(const ResizeMethod& method) {
    auto preset = std::make_unique<MethodPreset>(method.GetMethodIndex(), Translate(kCustomMadePresetName), true);
    const PresetList& presets = PresetsOf(method);
    if (!presets.empty())
        preset->AppendCopiesOf(*presets.front(), presets.front()->GetValueCount());
    return preset;
}

std::int32_t ResizeMethod::GetMethodListCount() { return static_cast<std::int32_t>(g_settingInfos.size()); }

const ResizeMethod::SettingInfoList& ResizeMethod::GetSettingInfos(std::int32_t methodIndex) {
    return g_settingInfos.at(methodIndex);
}

const ResizeMethod::PresetList& ResizeMethod::GetPresets(std::int32_t methodIndex) { return g_presets.at(methodIndex); }

ResizeMethod::PresetList& ResizeMethod::PresetsOf(const ResizeMethod& method) {
    return g_presets.at(method.GetMethodIndex());
}

void ResizeMethod::InsertPreset(const ResizeMethod& method, std::unique_ptr<MethodPreset> preset,
                                std::int32_t position) {
    PresetList& presets = PresetsOf(method);
    if (position < 0 || static_cast<std::size_t>(position) > presets.size())
        presets.push_back(std::move(preset));
    else
        presets.insert(presets.begin() + position, std::move(preset));
}

void ResizeMethod::RemoveMethodLists(const ResizeMethod& method) {
    const std::int32_t index = method.GetMethodIndex();
    if (!HasLists(index))
        return;
    g_presets.erase(g_presets.begin() + index);
    g_settingInfos.erase(g_settingInfos.begin() + index);
}

// A method of its own kind holds at least the row it hands to the sink.
std::optional<std::uint64_t> ResizeMethod::GetWorkingBytes(const FloatRect&, const IntRect& targetRect,
                                                           std::uint32_t channels) const {
    return RowsBytes(1, static_cast<std::uint64_t>(std::max(targetRect.width, 0)), 2 * std::uint64_t{channels});
}
