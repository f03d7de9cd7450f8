// The document manager and template that make the image documents: each gets the toolkit's command
// processor for its undo history. The manager owns every document it made until the document is deleted
// (by its batch, or by the manager's destructor).
#pragma once

#include <unordered_map>
#include <wx/docview.h>

class ImageDoc;

class DocManager : public wxDocManager {
public:
    // Without file history (the toolkit's flags are unused), with a template for image documents. A batch may hold any
    // number of documents, so the manager never closes one to make room.
    DocManager();
    // Deletes every document it still holds, oldest first.
    ~DocManager() override;

    // The manager in use, or null.
    static DocManager* Get();

    // A new registered image document (an EditedImageDoc) with an empty file name, owned by owner.
    ImageDoc* CreateImageDoc(wxDocument* owner);
    // Whether the document was made by this manager and is still alive.
    bool Holds(const wxDocument* doc) const { return m_held.count(doc) != 0; }
    // Called by an image document as it is deleted.
    void Forget(wxDocument* doc);

private:
    wxDocTemplate* m_imageTemplate;
    // Every document made here, with its node in the toolkit's list. A batch holds any number of documents,
    // and the toolkit looks a document up in its list from the start, once when it is added, once when it
    // goes: with this beside the list, adding and deleting n documents takes time in proportion to n.
    std::unordered_map<const wxDocument*, wxList::compatibility_iterator> m_held;
};

class DocTemplate : public wxDocTemplate {
public:
    explicit DocTemplate(wxDocManager* manager);
    ~DocTemplate() override = default;
};
