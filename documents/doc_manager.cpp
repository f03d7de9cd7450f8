#include "documents/doc_manager.h"

#include <climits>

#include "documents/edited_image_doc.h"

DocManager::DocManager() : wxDocManager(0, false) {
    SetMaxDocsOpen(INT_MAX);
    m_imageTemplate = new DocTemplate(this);  // the manager deletes its templates
}

DocManager::~DocManager() {
    // Each is at the list's head when deleted. The toolkit's own closing would look every document up again
    // after deleting it, through the whole list.
    while (!m_docs.empty())
        delete static_cast<wxDocument*>(m_docs.GetFirst()->GetData());
}

DocManager* DocManager::Get() { return dynamic_cast<DocManager*>(wxDocManager::GetDocumentManager()); }

ImageDoc* DocManager::CreateImageDoc(wxDocument* owner) {
    // Made here rather than through the template: the toolkit would search its whole list for the new
    // document before adding it, and the manager's own path asks for a file name matching a template. The
    // document makes its command processor itself.
    auto* doc = new EditedImageDoc;
    doc->SetDocumentTemplate(m_imageTemplate);
    m_held.emplace(doc, m_docs.Append(doc));
    doc->SetFilename(wxString(), false);
    doc->SetOwner(owner);
    return doc;
}

void DocManager::Forget(wxDocument* doc) {
    const auto held = m_held.find(doc);
    if (held == m_held.end())
        return;
    // The toolkit's document destructor then takes the document off the list from its head, at once.
    m_docs.DeleteNode(held->second);
    m_docs.Insert(doc);
    m_held.erase(held);
}

DocTemplate::DocTemplate(wxDocManager* manager)
    : wxDocTemplate(manager, "Image", "*.ovb", wxString(), "ovb", "Image Doc", "Image View", CLASSINFO(EditedImageDoc),
                    nullptr, wxTEMPLATE_VISIBLE) {}
