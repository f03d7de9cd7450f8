#include "documents/doc_manager.h"

#include <climits>

#include "documents/resample_job_main.h"

ovDocManager::ovDocManager() : wxDocManager(0, false) {
    SetMaxDocsOpen(INT_MAX);
    m_imageTemplate = new ovDocTemplate(this);  // the manager deletes its templates
}

ovDocManager* ovDocManager::Get() { return dynamic_cast<ovDocManager*>(wxDocManager::GetDocumentManager()); }

FilterDoc* ovDocManager::CreateImageDoc(wxDocument* owner) {
    // Through the template: the manager's own path asks for a file name matching a template, while an image
    // document has no file of the template's type. The template registers the document with the manager and
    // gives it its command processor.
    auto* doc = dynamic_cast<FilterDoc*>(m_imageTemplate->CreateDocument(wxString(), wxDOC_NEW | wxDOC_SILENT));
    if (!doc)
        return nullptr;
    doc->SetFilename(wxString(), false);
    doc->SetOwner(owner);
    return doc;
}

bool ovDocManager::Holds(const wxDocument* doc) const {
    return m_docs.IndexOf(const_cast<wxDocument*>(doc)) != wxNOT_FOUND;
}

ovDocTemplate::ovDocTemplate(wxDocManager* manager)
    : wxDocTemplate(manager, "Image", "*.ovb", wxString(), "ovb", "Image Doc", "Image View", CLASSINFO(ResampleJobMain),
                    nullptr, wxTEMPLATE_VISIBLE) {}
