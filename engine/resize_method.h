// The abstract resize method. A ResizeMethod is the set of its own current setting values; what settings a
// method has and which presets it offers are kept once per method in two process-wide lists, indexed by
// the method's index (its position in the registry, see method_registry.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>
#include <wx/string.h>

#include "engine/method_settings.h"
#include "engine/setting_info.h"
#include "foundation/base/geometry.h"

class MethodJob;
class MethodRowIO;

// A four-character method ID read as a big-endian number: MakeMethodId("corv").
constexpr std::uint32_t MakeMethodId(const char (&id)[5]) {
    return std::uint32_t{static_cast<unsigned char>(id[0])} << 24 |
           std::uint32_t{static_cast<unsigned char>(id[1])} << 16 |
           std::uint32_t{static_cast<unsigned char>(id[2])} << 8 | std::uint32_t{static_cast<unsigned char>(id[3])};
}

// The name (translation key) of the last preset of every method, which holds the user's own values.
inline constexpr char kCustomMadePresetName[] = "Custom-made";

class ResizeMethod : public MethodSettings {
public:
    // The descriptors of one method (pointing into its static table) and its presets (owned): its
    // built-in presets, then its custom presets, then "Custom-made".
    using SettingInfoList = std::vector<const SettingInfo*>;
    using PresetList = std::vector<std::unique_ptr<MethodPreset>>;

    // The method index is set by LoadPresets (prototypes) or Clone (copies); the value list starts empty.
    ResizeMethod() = default;
    ~ResizeMethod() override = default;

    // Appends the method's descriptors and its built-in presets (at least one) to the two lists.
    virtual void DefineSettings(SettingInfoList& infos, PresetList& presets) = 0;
    // The method's four-character ID (MakeMethodId).
    virtual std::uint32_t GetMethodId() const = 0;
    // Progress of the running Process from 0 to 1; read from another thread while the method runs.
    virtual double GetProgress() const = 0;
    // Progress of the current pass; GetProgress unless the method runs in passes.
    virtual double GetPassProgress() const;
    // A new object of the same class with an empty value list.
    virtual std::unique_ptr<ResizeMethod> Create() const = 0;
    // Resizes sourceRect (source pixels, fractions allowed) of the source into targetRect of the sink,
    // asking the job's PollAbort while it works. With useCache it replays and stores its rows in the
    // preview cache under key.
    virtual void Process(MethodRowIO& source, const FloatRect& sourceRect, MethodRowIO& sink, const IntRect& targetRect,
                         MethodJob& job, bool useCache, std::uint32_t key) = 0;
    // Whether the last Process could not go on (memory ran out, rectangles it cannot address); the rows it
    // wrote before stay in the sink, so a job must not take them for a result.
    virtual bool LastRunFailed() const { return false; }
    // Whether the last Process failed because memory ran out, which a job tells as such.
    virtual bool LastRunOutOfMemory() const { return false; }
    // The least memory a run holds for its rows: the rows it keeps at once times their width times the bytes of
    // a 16-bit working pixel of the given channels; nullopt when that passes 64 bits. Jobs check it against
    // the memory they may take before they start a run.
    virtual std::optional<std::uint64_t> GetWorkingBytes(const FloatRect& sourceRect, const IntRect& targetRect,
                                                         std::uint32_t channels) const;
    // The name shown to the user.
    virtual wxString GetDisplayName() const = 0;
    // The lower-case key by which documents and job command lines name the method, and under which its
    // custom presets are stored.
    virtual wxString GetKey() const = 0;

    // Create, with this method's index and no values.
    std::unique_ptr<ResizeMethod> Clone() const;
    // Clone with a copy of every value.
    std::unique_ptr<ResizeMethod> CloneWithValues() const;
    // Appends to other a copy of each value below the number of the method's descriptors and gives it this
    // method's index.
    void CopyValuesTo(ResizeMethod& other) const;
    // When the method has presets: appends a copy of each value of preset 0 (for a method with no values).
    void InitValuesFromFirstPreset();
    // Runs Process once for a job: the job says whether the preview cache takes part and gives the key.
    void Run(MethodRowIO& source, const FloatRect& sourceRect, MethodRowIO& sink, const IntRect& targetRect,
             MethodJob& job);
    // The hash of the values the method runs with, for the preview-cache key: each value's position and
    // defined state, and the number of each defined value (a value out of effect does not change it).
    std::uint32_t HashValues() const;

    // ---- The process-wide lists ----------------------------------------------------------------------
    // Gives the method the next method index and builds its descriptor and preset lists: its own
    // definitions, the custom presets stored for it, and a last "Custom-made" entry equal to preset 0.
    static void LoadPresets(ResizeMethod& method);
    // The number of methods that have lists.
    static std::int32_t GetMethodListCount();
    // The lists of a method (index below GetMethodListCount).
    static const SettingInfoList& GetSettingInfos(std::int32_t methodIndex);
    static const PresetList& GetPresets(std::int32_t methodIndex);
    // Inserts a preset into the method's list at position, or appends it when position is -1 (or
    // beyond the end).
    static void InsertPreset(const ResizeMethod& method, std::unique_ptr<MethodPreset> preset, std::int32_t position);
    // Destroys the presets and both lists of the method. Later methods move down one index, so
    // the registry removes its methods last first.
    static void RemoveMethodLists(const ResizeMethod& method);

    // ---- Custom presets (the preference files keep them under "Custom presets/<key>/<name>") ----------
    // Whether a name may be given to a custom preset: not empty, not "Custom-made" (nor its translation),
    // no "/" or "\", no leading "." and no control characters, so that it stays one group of the file.
    static bool IsAcceptablePresetName(const wxString& name);
    // Marks the preset custom and inserts it before "Custom-made" (appends it to an empty list). False,
    // and the preset is dropped, when its name is not acceptable.
    static bool AddCustomPreset(const ResizeMethod& method, std::unique_ptr<MethodPreset> preset);
    // Writes the preset's settings string to the preference files, replacing one of the same name. False
    // when the name is not acceptable or the file could not be written.
    static bool SaveCustomPreset(const ResizeMethod& method, const MethodPreset& preset);
    // Removes custom preset i from the preference files and from the list; other presets stay.
    static void DeleteCustomPreset(const ResizeMethod& method, std::uint32_t index);

private:
    static PresetList& PresetsOf(const ResizeMethod& method);
    static void ReadCustomPresets(const ResizeMethod& method);
    static std::unique_ptr<MethodPreset> MakeCustomMadePreset(const ResizeMethod& method);
};
