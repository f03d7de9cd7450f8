#pragma once

#include "app/jn_app.h"

class BatchDoc;

// The application object: start-up creates and shows the main window.
class CorvaneApp : public JarnelImageApp {
public:
    CorvaneApp();

    bool OnAppInit() override;
    int GetProductId() const override { return 2; }
    wxString GetVersion() const override { return "1.2.8"; }

    // ---- Batches (completed with the main window) ------------------------------------------------------
    BatchDoc* GetCurrentBatch() const { return m_currentBatch; }
    // "Run..." of the batch panel and the Batch menu: runs the current batch after its settings.
    void StartBatch();

private:
    BatchDoc* m_currentBatch = nullptr;
};

wxDECLARE_APP(CorvaneApp);
