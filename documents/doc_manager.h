// The document manager and template that make the image documents: each gets the toolkit's command
// processor for its undo history. The manager owns every document it made until the document is deleted
// (by its batch, or by the manager's destructor).
#pragma once

#include <wx/docview.h>

class FilterDoc;

class ovDocManager : public wxDocManager {
public:
    // Without file history (the toolkit's flags are unused), with a template for image documents. A batch may hold any
    // number of documents, so the manager never closes one to make room.
    ovDocManager();
    ~ovDocManager() override = default;

    // The manager in use, or null.
    static ovDocManager* Get();

    // A new registered image document (a ResampleJobMain) with an empty file name, owned by owner.
    FilterDoc* CreateImageDoc(wxDocument* owner);
    // Whether the document was made by this manager and is still alive.
    bool Holds(const wxDocument* doc) const;

private:
    wxDocTemplate* m_imageTemplate;
};

class ovDocTemplate : public wxDocTemplate {
public:
    explicit ovDocTemplate(wxDocManager* manager);
    ~ovDocTemplate() override = default;
};
