// The application framework shared by the maker's image programs: jnApp (settings, titles, platform texts,
// the start-up check) and jnImageApp (units, image file dialogs, image-file handlers, the tool bar item).
// The program's own application class derives from JarnelImageApp.
#pragma once

#include <memory>
#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/filename.h>

#include "app/core/size/chosen_units.h"
#include "foundation/settings/settings_store.h"
#include "foundation/units/measure_unit.h"

class Prompt;
class wxMenu;

class jnApp : public wxApp {
public:
    jnApp();
    ~jnApp() override;

    // Checks the system library, reads "--noversion" and runs the program's start-up. The toolkit's own
    // OnInit is not called: its parser would refuse the program's arguments.
    bool OnInit() override;

    virtual bool OnAppInit() = 0;
    virtual wxString GetProductName() const { return GetAppName(); }
    virtual int GetProductId() const = 0;
    virtual wxString GetVersion() const { return wxString(); }
    virtual wxString GetSuiteName() const { return wxString(); }

    // The product's name and, unless "--noversion" was given, its version.
    wxString GetTitle() const;
    // The version (GetVersion when empty) without a trailing ".0".
    wxString GetVersionText(const wxString& version = wxString()) const;
    wxString GetPlatformText() const;
    bool IsSuiteMember() const;
    // Warns (and offers the download page) when the system library is older than minimum.
    void CheckSystemLibraryVersion(unsigned minimum);

    SettingsStore* GetSettingsStore() const { return m_settingsStore.get(); }

protected:
    // The derived class makes the store over its keys in its constructor.
    void SetSettingsStore(std::unique_ptr<SettingsStore> store) { m_settingsStore = std::move(store); }

private:
    std::unique_ptr<SettingsStore> m_settingsStore;
    std::unique_ptr<Prompt> m_prompt;
};

class jnImageApp : public jnApp, public ChosenUnits {
public:
    jnImageApp();
    ~jnImageApp() override;

    // Changes how the tool bar shows (style flags of ToolbarStyleFlags); the framework has no tool bar.
    virtual void SetToolbarMode(long /*styleFlags*/) {}

    MeasureUnit GetOriginalPrintUnit() const { return m_originalPrintUnit; }
    void SetOriginalPrintUnit(MeasureUnit unit) override { m_originalPrintUnit = unit; }
    MeasureUnit GetOriginalDensityUnit() const { return m_originalDensityUnit; }
    void SetOriginalDensityUnit(MeasureUnit unit) override { m_originalDensityUnit = unit; }
    MeasureUnit GetPixelUnit() const { return m_pixelUnit; }
    void SetPixelUnit(MeasureUnit unit) override { m_pixelUnit = unit; }
    MeasureUnit GetPrintUnit() const { return m_printUnit; }
    void SetPrintUnit(MeasureUnit unit) override { m_printUnit = unit; }
    MeasureUnit GetDensityUnit() const { return m_densityUnit; }
    void SetDensityUnit(MeasureUnit unit) override { m_densityUnit = unit; }

    bool OpenImageFile(wxString& path);
    bool SelectImageFiles(wxArrayString& paths);
    bool SaveAsDialog(wxFileName& file, wxString& format);

    // The toolkit's picture handlers, then the six image file formats in their order.
    void RegisterImageHandlers();

    // Appends the check item "Toolbar" to the View menu and returns the style flags of the stored mode.
    long BuildToolbarMenu(wxMenu& viewMenu);

private:
    MeasureUnit m_originalPrintUnit = UnitInch;
    MeasureUnit m_originalDensityUnit = UnitDpi;
    MeasureUnit m_pixelUnit = UnitPixels;
    MeasureUnit m_printUnit = UnitInch;
    MeasureUnit m_densityUnit = UnitDpi;
};

class JarnelImageApp : public jnImageApp {};

jnImageApp& GetImageApp();
